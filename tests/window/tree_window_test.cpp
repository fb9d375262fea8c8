// The window «Дерево» offscreen: its switch of layouts, the line that tells
// the selected node, and a refused text that leaves the picture.
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>
#include <iterator>
#include <memory>
#include <string>

#include "picture/palette.h"
#include "tests/window/announcements.h"
#include "tests/window/tree_window_fixture.h"
#include "window/missing_faces.h"
#include "window/tree_window/tree_view.h"
#include "window/tree_window/tree_window.h"
#include "window/tree_window/walk_legend.h"
#include "window/tree_window/walk_overlay.h"
#include "window/tree_window/walk_playback.h"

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

  // The legend is shown at first, every row whole at the window's size, its
  // words a screen reader's too; its button hides it and shows it again,
  // and each is said.
  void theLegendTellsEachMarkAndCanBeHidden() {
    WalkLegend* legend = window_->legend();
    QVERIFY(legend->isVisible());
    QVERIFY(window_->legendButton()->isChecked());
    const QStringList words = WalkLegend::Words();
    QCOMPARE(words.size(), WalkLegend::kMarkCount);
    QStringList shown;
    for (QLabel* label : legend->findChildren<QLabel*>()) {
      if (label->text().isEmpty()) continue;  // a sample
      shown << label->text();
      QVERIFY2(label->width() >= label->fontMetrics().horizontalAdvance(label->text()),
               qPrintable(label->text()));
      QVERIFY(label->fontInfo().pixelSize() >= 11);
      QVERIFY(label->visibleRegion().boundingRect().width() >=
              label->fontMetrics().horizontalAdvance(label->text()));
    }
    QCOMPARE(shown, words);
    QCOMPARE(legend->accessibleDescription(), WalkLegend::SpokenText());
    QVERIFY(WalkLegend::SpokenText().contains(QStringLiteral("узел в стеке")));

    Announcements heard(window_.get());
    window_->legendButton()->setFocus();
    QTest::keyClick(window_->legendButton(), Qt::Key_Space);
    QVERIFY(!legend->isVisible());
    QTest::keyClick(window_->legendButton(), Qt::Key_Space);
    QVERIFY(legend->isVisible());
    QCOMPARE(heard.said, (QStringList{"Легенда скрыта", WalkLegend::SpokenText()}));
  }

  // Each mark differs from the one it could be taken for by its line as
  // well as its colour: cur's ring is solid, the selection's dashed; the
  // walk's path is dashed violet, a memo line's path solid teal.
  void marksThatLookAlikeDifferInShape() {
    const QPen cur = TreeView::RingPen(Qt::black, TreeView::Ring::kCur);
    const QPen selected = TreeView::RingPen(Qt::black, TreeView::Ring::kSelection);
    QCOMPARE(cur.style(), Qt::SolidLine);
    QVERIFY(selected.style() != Qt::SolidLine);
    QVERIFY(cur.widthF() > selected.widthF());
    QVERIFY(WalkOverlay::PathPen().style() != Qt::SolidLine);
    auto distance = [](lab7::palette::Rgb a, lab7::palette::Rgb b) {
      return std::abs(a.red - b.red) + std::abs(a.green - b.green) + std::abs(a.blue - b.blue);
    };
    using namespace lab7::palette;
    QVERIFY(distance(kPathEdge, kLitFill) > 150);
    QVERIFY(distance(kVisitedMark, kLitFill) > 150);
    QVERIFY(distance(kCurRing, kSelectionRing) > 150);

    // On the picture: with the memo's line A -> B -> C -> D lit and the
    // walk's path built to D, the edge C-D shows both colours.
    TreeView* view = window_->view();
    const std::string text = Cp1251(kExample);  // the player reads it while it plays
    QVERIFY(window_->ShowTree(text));
    window_->playback()->prepare();
    QTRY_VERIFY_WITH_TIMEOUT(window_->playback()->StepCount() > 0, 10000);
    const std::uint32_t d = RankOf(*view, "D"), c = RankOf(*view, "C");
    view->setLitPath(d);
    std::uint64_t k = 1;
    window_->playback()->jumpTo(k);
    while (window_->playback()->player().routine() != lab7::WalkRoutine::kListPaths ||
           window_->playback()->player().path().size() < 4) {
      window_->playback()->jumpTo(++k);
    }
    const QImage shot = view->viewport()->grab().toImage();
    int path_pixels = 0, lit_pixels = 0;
    const QPointF from = view->NodeCenter(c), to = view->NodeCenter(d);
    for (int i = 20; i <= 80; ++i) {
      const QPointF at = from + (to - from) * (i / 100.0);
      for (int dx = -3; dx <= 3; ++dx) {
        const QColor pixel = shot.pixelColor(at.toPoint() + QPoint(dx, 0));
        path_pixels += pixel == PaletteColour(kPathEdge);
        lit_pixels += pixel == PaletteColour(kLitFill);
      }
    }
    QVERIFY2(path_pixels > 0 && lit_pixels > 0,
             qPrintable(QString("%1 violet, %2 teal").arg(path_pixels).arg(lit_pixels)));
    QCoreApplication::processEvents();
    if (!qEnvironmentVariableIsEmpty("LAB7_SHOT")) window_->grab().save(qgetenv("LAB7_SHOT"));
  }

 private:
  std::unique_ptr<TreeWindow> window_;
};

QTEST_MAIN(TreeWindowTest)
#include "tree_window_test.moc"
