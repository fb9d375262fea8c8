// The window «Дерево» offscreen: its switch of layouts, the line that tells
// the selected node, and a refused text that leaves the picture.
#include <QLabel>
#include <QRadioButton>
#include <QtTest>
#include <iterator>
#include <memory>
#include <string>

#include "tests/window/tree_window_fixture.h"
#include "window/missing_faces.h"
#include "window/tree_window/tree_view.h"
#include "window/tree_window/tree_window.h"

using lab7::kNoRank;

class TreeWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { SubstituteMissingFaces(); }

  void init() {
    window_ = std::make_unique<TreeWindow>();
    QVERIFY(ShowExample(*window_));
  }
  void cleanup() { window_.reset(); }

  void theSwitchChoosesTheLayout() {
    TreeView* view = window_->view();
    window_->orderButton()->setFocus();
    QTest::keyClick(window_->orderButton(), Qt::Key_Space);
    QCOMPARE(view->kind(), lab7::LayoutKind::kSymmetricOrder);
    // Left to right the nodes are the first listing: D, C, E, B, F, A, ...
    for (std::uint32_t r = 1; r < view->layout()->size(); ++r) {
      QCOMPARE(view->NodeCenter(r).x() - view->NodeCenter(r - 1).x(), view->unitPixels());
    }
    window_->tidyButton()->setFocus();
    QTest::keyClick(window_->tidyButton(), Qt::Key_Space);
    QCOMPARE(view->kind(), lab7::LayoutKind::kTidy);
  }
  void theSelectionReadsAsText() {
    window_->ShowMemoLine(1);  // «C»
    QCOMPARE(window_->selectionLabel()->text(),
             QString("Узел «C»: глубина 2, двое детей, строка 2 в поле вывода."));
    QCOMPARE(window_->selectionLabel()->accessibleName(), window_->selectionLabel()->text());
    window_->ShowMemoLine(6);  // «G»
    QCOMPARE(window_->selectionLabel()->text(),
             QString("Узел «G»: глубина 1, один ребёнок, строка 7 в поле вывода."));
    QCOMPARE(window_->view()->litPath(), kNoRank);
    // Path line 3 of 5, «A -> B -> F»: its leaf and the way up are lit.
    window_->ShowMemoLine(10 + 2);
    QCOMPARE(window_->view()->NameOf(window_->view()->litPath()), QString("F"));
    QCOMPARE(window_->selectionLabel()->text(),
             QString("Узел «F»: глубина 2, детей нет, строка 5 в поле вывода. "
                     "Путь к нему из корня выделен, это строка 13."));
    window_->ShowMemoLine(10 + 5);  // past the listing
    QCOMPARE(window_->view()->NameOf(window_->view()->litPath()), QString("F"));
  }
  // A long name is told by its first 60 characters and its length, so the
  // line below the picture keeps the window within the screen: a name with
  // no space in it cannot wrap, and one with spaces would wrap to a column.
  void aLongNameKeepsTheWindowsSize() {
    const QSize before = window_->size();
    const QString names[] = {QString(5000, QChar(u'Ж')), QString("Ж ").repeated(5000)};
    std::string texts[2];  // each kept while shown
    for (int i = 0; i < 2; ++i) {
      const QString& name = names[i];
      texts[i] = Cp1251(("(R(" + name + "()())(S()()))").toUtf8().constData());
      QVERIFY(window_->ShowTree(texts[i]));
      window_->ShowMemoLine(0);
      QCOMPARE(window_->selectionLabel()->text(),
               QString("Узел «%1…» (длина имени %2): глубина 1, детей нет, строка 1 в поле вывода.")
                   .arg(name.left(60))
                   .arg(name.size()));
      QCoreApplication::processEvents();
      QVERIFY2(window_->minimumSizeHint().width() <= before.width() &&
                   window_->minimumSizeHint().height() <= before.height(),
               qPrintable(QString("%1x%2").arg(window_->minimumSizeHint().width())
                              .arg(window_->minimumSizeHint().height())));
      QCOMPARE(window_->size(), before);
    }
  }
  // A name is told as it stands, whatever looks like a placeholder in it.
  void aNameIsToldAsItStands() {
    struct Case {
      QString name, told;
    } cases[] = {
        {"%2 %3 %4 100%", "%2 %3 %4 100%»"},
        {"%2" + QString(70, QChar(u'ж')), "%2" + QString(58, QChar(u'ж')) + "…» (длина имени 72)"},
    };
    std::string texts[std::size(cases)];  // each kept while shown
    for (std::size_t i = 0; i < std::size(cases); ++i) {
      texts[i] = Cp1251(("(" + cases[i].name + "()())").toUtf8().constData());
      QVERIFY(window_->ShowTree(texts[i]));
      window_->ShowMemoLine(0);
      QCOMPARE(window_->selectionLabel()->text(),
               "Узел «" + cases[i].told + ": глубина 0, детей нет, строка 1 в поле вывода.");
    }
  }
  void aRefusedTextLeavesThePicture() {
    const lab7::TreeLayout* shown = window_->view()->layout();
    QVERIFY(!window_->ShowTree(Cp1251("()")));
    QVERIFY(!window_->ShowTree(Cp1251("(A(B()")));
    QCOMPARE(window_->view()->layout(), shown);
    QCOMPARE(window_->layout().size(), 10u);
    QCOMPARE(window_->view()->NameOf(window_->layout().root()), QString("A"));
  }

 private:
  std::unique_ptr<TreeWindow> window_;
};

QTEST_MAIN(TreeWindowTest)
#include "tree_window_test.moc"
