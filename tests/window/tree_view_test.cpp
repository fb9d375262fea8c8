// The picture of the tree offscreen: the view paints nodes where the layout
// puts them, names come and go with the zoom, a click finds its node, drags
// and keys pan and zoom.
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>
#include <memory>

#include "testing/tree_gen.h"
#include "tests/window/tree_window_fixture.h"
#include "window/missing_faces.h"
#include "window/tree_window/tree_view.h"
#include "window/tree_window/tree_window.h"

using lab7::kNoRank;

namespace {

QImage Painted(TreeView& view) {
  QImage image(view.viewport()->size(), QImage::Format_RGB32);
  QPainter painter(&image);
  view.Render(painter, image.rect());
  return image;
}

}  // namespace

class TreeViewTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { SubstituteMissingFaces(); }

  void init() {
    window_ = std::make_unique<TreeWindow>();
    QVERIFY(ShowExample(*window_));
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
    // Whole in sight, only the top levels, whose few nodes stand far apart,
    // have room for names; the deep ones are marks.
    QVERIFY(!view->lastNamed().empty());
    for (const std::uint32_t r : view->lastNamed()) QVERIFY(view->layout()->depth(r) < 8);

    QVERIFY(view->lastDrawn().size() <= std::size_t(view->viewport()->width()) * view->layout()->levels());
    QVERIFY(view->lastDrawn().size() > 1000);
    const auto bottom = view->layout()->level(view->layout()->levels() - 2);
    const std::uint32_t deep = bottom[bottom.size() / 2];
    const auto named_deep = [&] {
      return std::any_of(view->lastNamed().begin(), view->lastNamed().end(),
                         [&](std::uint32_t r) { return view->layout()->depth(r) + 2 >= view->layout()->levels(); });
    };
    for (int i = 0; i < 60 && !named_deep(); ++i) {
      view->zoomBy(1.25, view->NodeCenter(deep));
      Painted(*view);
    }
    QVERIFY(named_deep());
    QVERIFY(view->lastDrawn().size() < 2000);
    for (const std::uint32_t r : view->lastDrawn()) {
      const QPointF at = view->NodeCenter(r);
      QVERIFY(at.x() > -view->unitPixels() && at.x() < view->viewport()->width() + view->unitPixels());
    }
  }
  // A name is drawn wherever its level leaves it room: half the way to each
  // neighbour, whose name may take the other half, so no two names overlap;
  // a node alone on its level, as a root is, is named at any width.
  void namesAreDrawnWhereverTheyHaveRoom() {
    TreeView* view = window_->view();
    window_->resize(900, 640);
    QCoreApplication::processEvents();
    struct Case {
      std::string text;
      std::size_t named;  // when fitted
    } const cases[] = {
        {Cp1251("(Корень дерева(левый лист()())(правый лист()()))"), 3},
        {lab7::MakeTreeText(lab7::TreeShape::kBalanced, 10, 7), 10},
        {Cp1251("(Корень(Левый сын с длинным именем()())(Правый сын с длинным именем()()))"), 3},
    };
    for (const Case& c : cases) {
      QVERIFY(window_->ShowTree(c.text));
      view->fit();
      Painted(*view);
      QCOMPARE(view->lastNamed().size(), c.named);
      // Neighbours on a level that are both named leave their names apart.
      const QFontMetricsF metrics(view->font());
      const auto& named = view->lastNamed();
      const auto is_named = [&](std::uint32_t r) {
        return std::find(named.begin(), named.end(), r) != named.end();
      };
      for (std::uint32_t d = 0; d < view->layout()->levels(); ++d) {
        const auto level = view->layout()->level(d);
        for (std::size_t i = 1; i < level.size(); ++i) {
          if (!is_named(level[i]) || !is_named(level[i - 1])) continue;
          const double gap = view->NodeCenter(level[i]).x() - view->NodeCenter(level[i - 1]).x();
          const double halves = (metrics.horizontalAdvance(view->NameOf(level[i])) +
                                 metrics.horizontalAdvance(view->NameOf(level[i - 1]))) / 2;
          QVERIFY2(gap >= halves, "two names overlap");
        }
      }
    }
    QVERIFY(window_->ShowTree(Cp1251(kExample)));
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
    QCOMPARE(view->selected(), kNoRank);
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
    QCOMPARE(view->selected(), kNoRank);  // a drag is no click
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

 private:
  std::unique_ptr<TreeWindow> window_;
};

QTEST_MAIN(TreeViewTest)
#include "tree_view_test.moc"
