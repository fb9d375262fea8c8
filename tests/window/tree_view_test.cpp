// The picture of the tree offscreen: the view paints nodes where the layout
// puts them, names come and go with the zoom, a click finds its node; the
// window «Дерево» follows the memo and the memo follows it; export.
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <sys/resource.h>
#include <QtTest>
#include <csignal>
#include <functional>
#include <memory>

#include "testing/tree_gen.h"
#include "tests/window/stepped_clock.h"
#include "text/cp1251.h"
#include "tree/reader.h"
#include "window/Unit1.h"
#include "window/listing_view.h"
#include "window/long_line_edit.h"
#include "window/missing_faces.h"
#include "window/tree_window/tree_export.h"
#include "window/tree_window/tree_view.h"
#include "window/tree_window/tree_window.h"
#include "window/tree_window/walk_playback.h"

using lab7::kNoNode;

namespace {

const char kExample[] = "(A(B(C(D()())(E()()))(F()()))(G()(H(I()())(J()())))";

std::string Cp1251(const char* utf8) {
  std::string out;
  lab7::RefusedChar refused;
  if (!lab7::EncodeTreeText(utf8, out, refused)) qFatal("test text not Windows-1251");
  return out;
}

// The rank of the node named `name` (UTF-8).
std::uint32_t RankOf(const TreeView& view, const QString& name) {
  for (std::uint32_t r = 0; r < view.layout()->size(); ++r) {
    if (view.NameOf(r) == name) return r;
  }
  return kNoNode;
}

QImage Painted(TreeView& view) {
  QImage image(view.viewport()->size(), QImage::Format_RGB32);
  QPainter painter(&image);
  view.Render(painter, image.rect());
  return image;
}

}  // namespace

// Shows the form and builds its example; false if it is not shown.
bool ShowBuilt(TForm1& form) {
  form.show();
  if (!QTest::qWaitForWindowExposed(&form)) return false;
  form.StaticText1Click(form.StaticText1);
  return true;
}

class TreeViewTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { SubstituteMissingFaces(); }

  void init() {
    window_ = std::make_unique<TreeWindow>();
    window_->resize(800, 600);
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    QVERIFY(window_->ShowTree(Cp1251(kExample)));
  }
  void cleanup() { window_.reset(); }

  void nodesArePaintedWhereTheLayoutPutsThem() {
    TreeView* view = window_->view();
    for (const auto kind : {lab7::LayoutKind::kTidy, lab7::LayoutKind::kSymmetricOrder}) {
      view->setKind(kind);
      const QImage image = Painted(*view);
      const auto& layout = *view->layout();
      const QPointF root = view->NodeCenter(layout.root());
      for (std::uint32_t r = 0; r < layout.size(); ++r) {
        const QPointF at = view->NodeCenter(r);
        QCOMPARE(at.x() - root.x(),
                 (layout.x(kind, r) - layout.x(kind, layout.root())) * view->unitPixels());
        QCOMPARE(at.y() - root.y(), layout.depth(r) * view->levelPixels());
        QVERIFY(view->NodeInSight(r));
        // Inside the node's box: the input box's cream, never the memo's
        // green behind the tree.
        const QColor inside = image.pixelColor((at + QPointF(0, -6)).toPoint());
        QCOMPARE(inside, QColor(255, 251, 240));
      }
      // Midway between two nodes of the same level lies the background.
      const std::uint32_t d = RankOf(*view, "D"), e = RankOf(*view, "E");
      const QPointF between = (view->NodeCenter(d) + view->NodeCenter(e)) / 2 + QPointF(0, 12);
      QCOMPARE(image.pixelColor(between.toPoint()), QColor(192, 220, 192));
    }
  }

  void namesAppearAndVanishWithTheZoom() {
    TreeView* view = window_->view();
    Painted(*view);
    QCOMPARE(view->lastNamed().size(), std::size_t{10});
    for (int i = 0; i < 12 && !view->lastNamed().empty(); ++i) {
      view->zoomBy(0.8);
      Painted(*view);
    }
    QVERIFY(view->lastNamed().empty());
    QCOMPARE(view->lastDrawn().size(), std::size_t{10});  // as marks
    view->fit();
    Painted(*view);
    QCOMPARE(view->lastNamed().size(), std::size_t{10});

    // A large tree: marks when it is whole in sight, names once zoomed in,
    // and never more marks than pixel columns a level.
    QVERIFY(window_->ShowTree(lab7::MakeTreeText(lab7::TreeShape::kBalanced, 100'000)));
    Painted(*view);
    QVERIFY(view->lastNamed().empty());
    QVERIFY(view->lastDrawn().size() <= std::size_t(view->viewport()->width()) * view->layout()->levels());
    QVERIFY(view->lastDrawn().size() > 1000);
    const auto bottom = view->layout()->level(view->layout()->levels() - 2);
    const std::uint32_t deep = bottom[bottom.size() / 2];
    for (int i = 0; i < 60 && view->lastNamed().empty(); ++i) {
      view->zoomBy(1.25, view->NodeCenter(deep));
      Painted(*view);
    }
    QVERIFY(!view->lastNamed().empty());
    QVERIFY(view->lastDrawn().size() < 2000);
    for (const std::uint32_t r : view->lastDrawn()) {
      const QPointF at = view->NodeCenter(r);
      QVERIFY(at.x() > -view->unitPixels() && at.x() < view->viewport()->width() + view->unitPixels());
    }
  }

  void aClickFindsItsNode() {
    TreeView* view = window_->view();
    QSignalSpy activated(window_.get(), &TreeWindow::memoLineRequested);
    for (std::uint32_t r = 0; r < view->layout()->size(); ++r) {
      const QPoint at = view->NodeCenter(r).toPoint() + QPoint(3, 2);
      QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
      QCOMPARE(view->selected(), r);
      QCOMPARE(activated.size(), int(r) + 1);
      QCOMPARE(activated.back().at(0).value<std::uint64_t>(), std::uint64_t{r});
    }
    // Between nodes: nothing.
    const QPointF d = view->NodeCenter(RankOf(*view, "D"));
    const QPointF e = view->NodeCenter(RankOf(*view, "E"));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, ((d + e) / 2).toPoint());
    QCOMPARE(view->selected(), kNoNode);
    QCOMPARE(activated.size(), int(view->layout()->size()));
  }

  void dragsAndKeysPanAndZoom() {
    TreeView* view = window_->view();
    window_->resize(300, 220);  // the tree larger than the view both ways
    view->zoomBy(4);
    QTRY_VERIFY(view->verticalScrollBar()->maximum() >= 60 &&
                view->horizontalScrollBar()->maximum() >= 200);
    const std::uint32_t a = RankOf(*view, "A");
    const QPointF before = view->NodeCenter(a);
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, QPoint(300, 300));
    QTest::mouseMove(view->viewport(), QPoint(320, 300));
    QTest::mouseMove(view->viewport(), QPoint(360, 330));
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, QPoint(360, 330));
    QCOMPARE(view->NodeCenter(a), before + QPointF(60, 30));
    QCOMPARE(view->selected(), kNoNode);  // a drag is no click
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Left);
    QCOMPARE(view->NodeCenter(a).x(), before.x() + 60 + 48);
    QTest::keyClick(view, Qt::Key_Down);
    QCOMPARE(view->NodeCenter(a).y(), before.y() + 30 - 48);
    const double unit = view->unitPixels();
    QTest::keyClick(view, Qt::Key_Plus);
    QCOMPARE(view->unitPixels(), unit * 1.25);
    QTest::keyClick(view, Qt::Key_Minus);
    QCOMPARE(view->unitPixels(), unit);
    QTest::mouseClick(window_->fitButton(), Qt::LeftButton);
    for (std::uint32_t r = 0; r < view->layout()->size(); ++r) QVERIFY(view->NodeInSight(r));
    // The selection walks the tree with Ctrl and the arrows.
    QTest::keyClick(view, Qt::Key_Up, Qt::ControlModifier);
    QCOMPARE(view->NameOf(view->selected()), QString("A"));
    QTest::keyClick(view, Qt::Key_Left, Qt::ControlModifier);
    QTest::keyClick(view, Qt::Key_Right, Qt::ControlModifier);
    QCOMPARE(view->NameOf(view->selected()), QString("F"));
    QTest::keyClick(view, Qt::Key_Up, Qt::ControlModifier);
    QCOMPARE(view->NameOf(view->selected()), QString("B"));
  }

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
    QCOMPARE(window_->view()->litPath(), kNoNode);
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

  void theFormAndThePictureFollowEachOther() {
    window_.reset();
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

  // A closed window plays no more: a walk played on unseen would go on
  // selecting the lines it writes in the memo under the user's hands.
  void closingTheWindowPausesThePlayer() {
    window_.reset();
    TForm1 form;
    QVERIFY(ShowBuilt(form));
    form.ShowTreeWindow();
    TreeWindow* window = form.treeWindow();
    WalkPlayback* playback = window->playback();
    playback->prepare();
    QTRY_VERIFY_WITH_TIMEOUT(playback->StepCount() > 0, 10000);
    SteppedClock clock;
    playback->setSpeed(5);
    playback->play();
    QVERIFY(playback->playing());
    window->close();
    QVERIFY(!playback->playing());
    const std::uint64_t stopped = playback->step();
    clock.Step(10'000);
    playback->Tick();
    form.ShowTreeWindow();
    QVERIFY(!playback->playing());
    QCOMPARE(playback->step(), stopped);
  }

  // The memo's menu ends with «Показать дерево» however it is opened: a
  // right click reaches the memo's viewport, the keys the memo itself.
  void theMemosMenuOffersTheTreeByMouseAndKeys() {
    window_.reset();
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

  // The example's picture, saved as PNG, against the one kept beside this
  // test: ImageMagick may find a few pixels of the faces' edges apart.
  // LAB7_WRITE_REFERENCE=1 writes the kept one anew.
  void theExamplesPngMatchesItsReference() {
    lab7::TreeLayout layout;
    lab7::KeptMessage none;
    std::unique_ptr<lab7::Ttree> tree;
    lab7::BuildTree(tree, Cp1251(kExample), none);
    lab7::LayOut(*tree, layout);
    TreeView view;
    view.setStyleSheet("font: 11px \"MS Sans Serif\";");
    view.setFixedSize(420, 260);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.setLayout(&layout);
    QTemporaryDir dir;
    const QString png = qEnvironmentVariableIsSet("LAB7_WRITE_REFERENCE")
                            ? QString(LAB7_TREE_REFERENCE)
                            : dir.filePath("example.png");
    QString error;
    QVERIFY2(SaveTreePicture(view, layout, png, &error), qPrintable(error));
    QProcess compare;
    compare.start("compare", {"-metric", "AE", "-fuzz", "15%", png, LAB7_TREE_REFERENCE, "null:"});
    QVERIFY(compare.waitForFinished(30000));
    bool number = false;
    const int differing = QString::fromUtf8(compare.readAllStandardError()).trimmed().toInt(&number);
    QVERIFY2(number, "compare gave no count");
    QVERIFY2(differing <= 420 * 260 / 200, qPrintable(QString("%1 pixels differ").arg(differing)));
  }

  void savesPngSvgAndPdf() {
    QTemporaryDir dir;
    QString error;
    const QString png = dir.filePath("дерево.png");
    QVERIFY2(window_->Save(png, &error), qPrintable(error));
    QImage image(png);
    QCOMPARE(image.size(), window_->view()->viewport()->size());
    QCOMPARE(image.pixelColor(2, 2), QColor(192, 220, 192));

    const QString svg = dir.filePath("дерево.svg");
    QVERIFY2(window_->Save(svg, &error), qPrintable(error));
    QFile svg_file(svg);
    QVERIFY(svg_file.open(QIODevice::ReadOnly));
    const QByteArray text = svg_file.readAll();
    QVERIFY(text.startsWith("<?xml"));
    QCOMPARE(text.count("<g class=\"node\">"), 10);

    // Windows-1251 names are UTF-8 in the file.
    QVERIFY(window_->ShowTree(Cp1251("(Ёлка(«&»()())())")));
    QVERIFY2(window_->Save(svg, &error), qPrintable(error));
    QFile again(svg);
    QVERIFY(again.open(QIODevice::ReadOnly));
    const QString utf8 = QString::fromUtf8(again.readAll());
    QVERIFY(utf8.contains(">Ёлка</text>"));
    QVERIFY(utf8.contains(">«&amp;»</text>"));

    const QString pdf = dir.filePath("дерево.pdf");
    QVERIFY2(window_->Save(pdf, &error), qPrintable(error));
    QFile pdf_file(pdf);
    QVERIFY(pdf_file.open(QIODevice::ReadOnly));
    QVERIFY(pdf_file.read(5) == "%PDF-");

    QVERIFY(!window_->Save(dir.filePath("дерево.bmp"), &error));
    QCOMPARE(error, QString("Не удалось сохранить «дерево.bmp»: сохраняются только файлы .png, .svg и .pdf."));
    QVERIFY(!window_->Save(dir.filePath("нет/дерево.svg"), &error));
    QVERIFY(error.startsWith("Не удалось сохранить «дерево.svg»: "));
  }

  // A save that fails part way, here at a file size limit of 64 bytes, says
  // so and leaves the file it was to replace as it was, in every format.
  void aFailedSaveKeepsTheFileItWasToReplace() {
    QTemporaryDir dir;
    const QByteArray old_picture = "the picture saved before";
    for (const char* name : {"дерево.png", "дерево.svg", "дерево.pdf"}) {
      const QString file = dir.filePath(QString::fromUtf8(name));
      {
        QFile old(file);
        QVERIFY(old.open(QIODevice::WriteOnly));
        QCOMPARE(old.write(old_picture), old_picture.size());
      }
      rlimit before{};
      QVERIFY(getrlimit(RLIMIT_FSIZE, &before) == 0);
      rlimit small = before;
      small.rlim_cur = 64;
      const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
      QVERIFY(setrlimit(RLIMIT_FSIZE, &small) == 0);
      QString error;
      const bool saved = window_->Save(file, &error);
      setrlimit(RLIMIT_FSIZE, &before);
      std::signal(SIGXFSZ, old_handler);
      QVERIFY2(!saved, name);
      QVERIFY2(error.startsWith("Не удалось сохранить «"), qPrintable(error));
      QFile kept(file);
      QVERIFY(kept.open(QIODevice::ReadOnly));
      QCOMPARE(kept.readAll(), old_picture);
    }
  }

 private:
  std::unique_ptr<TreeWindow> window_;
};

QTEST_MAIN(TreeViewTest)
#include "tree_view_test.moc"
