// The form and «Дерево» together: each follows the other's selection, a
// later build redraws the picture, and the memo's menu offers the tree.
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QtTest>
#include <functional>

#include "tests/window/tree_window_fixture.h"
#include "window/Unit1.h"
#include "window/listing_view.h"
#include "window/long_line_edit.h"
#include "window/missing_faces.h"
#include "window/tree_window/tree_view.h"
#include "window/tree_window/tree_window.h"

class FormTreeTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { SubstituteMissingFaces(); }

  void theFormAndThePictureFollowEachOther() {
    TForm1 form;
    QStringList messages;
    form.setMessageShower([&](const QString& m) { messages << m; });
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.StaticText1Click(form.StaticText1);
    form.ShowTreeWindow();
    TreeWindow* window = form.treeWindow();
    QVERIFY(window != nullptr && window->isVisible());
    QCOMPARE(window->windowTitle(), QString("Дерево"));
    QCOMPARE(window->layout().size(), 10u);
    TreeView* view = window->view();
    // A click on «H» puts the memo's caret on its line, the ninth.
    const std::uint32_t h = RankOf(*view, "H");
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->NodeCenter(h).toPoint());
    QCOMPARE(form.Memo1->caret().line, std::uint64_t{8});
    // The memo's caret on a line selects its node, on a path its path.
    form.Memo1->setCaret({3, 0});
    QCOMPARE(view->NameOf(view->selected()), QString("B"));
    form.Memo1->setCaret({14, 2});
    QCOMPARE(view->NameOf(view->litPath()), QString("J"));

    // A later build redraws; a refused one leaves the picture.
    form.Edit1->setText("(Корень(Лист()())())");
    form.StaticText1Click(form.StaticText1);
    QCOMPARE(window->layout().size(), 2u);
    QCOMPARE(view->NameOf(window->layout().root()), QString("Корень"));
    form.Edit1->setText("()");
    form.StaticText1Click(form.StaticText1);
    QCOMPARE(messages, QStringList{"Дерево пустое."});
    QCOMPARE(window->layout().size(), 2u);

    // Closed and opened again after a build, it shows that build.
    window->close();
    form.Edit1->setText("(X()())");
    form.StaticText1Click(form.StaticText1);
    QCOMPARE(window->layout().size(), 2u);  // not redrawn while closed
    form.ShowTreeWindow();
    QCOMPARE(window->layout().size(), 1u);
    QCOMPARE(view->NameOf(0), QString("X"));
  }
  // The memo's menu ends with «Показать дерево» however it is opened: a
  // right click reaches the memo's viewport, the keys the memo itself.
  void theMemosMenuOffersTheTreeByMouseAndKeys() {
    TForm1 form;
    QVERIFY(ShowBuilt(form));
    const QPoint at = form.Memo1->viewport()->rect().center();
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, form.Memo1->viewport()->mapToGlobal(at));
    struct Opening {
      const char* how;
      std::function<void()> open;
    } openings[] = {
        {"right click", [&] { QApplication::sendEvent(form.Memo1->viewport(), &click); }},
        {"Menu key", [&] { QTest::keyClick(form.Memo1, Qt::Key_Menu); }},
        {"Shift+F10", [&] { QTest::keyClick(form.Memo1, Qt::Key_F10, Qt::ShiftModifier); }},
    };
    for (const Opening& opening : openings) {
      opening.open();
      QMenu* menu = nullptr;
      QTRY_VERIFY2((menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr,
                   opening.how);
      QVERIFY2(!menu->actions().isEmpty(), opening.how);
      QCOMPARE(menu->actions().last()->text(), QString("Показать дерево"));
      menu->close();
      QTRY_VERIFY(QApplication::activePopupWidget() == nullptr);
    }
  }

};

QTEST_MAIN(FormTreeTest)
#include "form_tree_test.moc"
