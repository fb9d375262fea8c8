// The step painted over the picture, offscreen: at a step of the example's
// walks, cur's ring, the stack's tint, the path's edges, the visited marks
// and the veil are painted at the nodes that bear them, and nowhere else.
#include <QImage>
#include <QPainter>
#include <QtTest>
#include <memory>
#include <set>

#include "picture/layout.h"
#include "tree/reader.h"
#include "window/tree_window/tree_view.h"
#include "window/tree_window/walk_overlay.h"
#include "window/tree_window/walk_playback.h"

namespace {

constexpr char kExample[] = "(A(B(C(D()())(E()()))(F()()))(G()(H(I()())(J()())))";
const QString kNames = QStringLiteral("ABCDEFGHIJ");

// How many pixels of `box` are `colour`, give or take what smoothing blends.
int CountNear(const QImage& image, const QRectF& box, const QColor& colour) {
  int count = 0;
  const QRect area = box.toAlignedRect().intersected(image.rect());
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      const QColor c = image.pixelColor(x, y);
      count += std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) +
                   std::abs(c.blue() - colour.blue()) < 30;
    }
  }
  return count;
}

QRectF Around(QPointF at, double half_width, double half_height) {
  return {at.x() - half_width, at.y() - half_height, 2 * half_width, 2 * half_height};
}

}  // namespace

class WalkOverlayTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    lab7::KeptMessage message;
    lab7::BuildTree(tree_, text_, message);
    QVERIFY(tree_ != nullptr);
    lab7::LayOut(*tree_, layout_);
    view_ = std::make_unique<TreeView>();
    view_->resize(900, 420);
    view_->setLayout(&layout_);
    view_->setKind(lab7::LayoutKind::kSymmetricOrder);
    view_->fit();
    playback_ = std::make_unique<WalkPlayback>();
    QVERIFY(playback_->load(&text_));
    overlay_ = std::make_unique<WalkOverlay>(playback_.get());
    overlay_->Reset(layout_);
    view_->addOverlay(overlay_.get());
  }
  void cleanup() {
    view_->removeOverlay(overlay_.get());
    overlay_.reset();
    playback_.reset();
    view_.reset();
  }

  // Step 143, "pop •C into cur": cur on C; A and B on the stack; the path
  // A -> B -> C -> D; B, C and D marked.
  void marksAtTheirNodesInListPaths() {
    playback_->jumpTo(143);
    QCOMPARE(playback_->player().routine(), lab7::WalkRoutine::kListPaths);
    const QImage image = Painted();
    QVERIFY(view_->unitPixels() >= 12);  // marks are drawn

    const std::set<QChar> stacked{'A', 'B'}, marked{'B', 'C', 'D'};
    for (const QChar name : kNames) {
      const QPointF at = Center(name);
      // The stack's tint beside the name, in the node's box.
      QCOMPARE(CountNear(image, Around(at, 10, 3), WalkOverlay::kStacked) > 0,
               stacked.count(name) > 0);
      QCOMPARE(CountNear(image, Around(at, 25, 20), WalkOverlay::kCur) > 0, name == 'C');
      const double r = view_->MarkRadius();
      const double half_height = QFontMetricsF(view_->font()).height() / 2 + 4;
      QCOMPARE(CountNear(image, Around(at + QPointF(-r - 6, -half_height), 5, 5),
                         WalkOverlay::kPath) > 0,
               marked.count(name) > 0);
    }
    // The path's edges teal at their middles; the other edges not.
    const auto middle_is_path = [&](QChar upper, QChar lower) {
      return CountNear(image, Around((Center(upper) + Center(lower)) / 2, 2, 2),
                       WalkOverlay::kPath) > 0;
    };
    QVERIFY(middle_is_path('A', 'B'));
    QVERIFY(middle_is_path('B', 'C'));
    QVERIFY(middle_is_path('C', 'D'));
    QVERIFY(!middle_is_path('C', 'E'));
    QVERIFY(!middle_is_path('B', 'F'));
    QVERIFY(!middle_is_path('A', 'G'));
    // The path runs under its nodes: D, on it and on no stack, is its own cream.
    QVERIFY(CountNear(image, Around(Center('D'), 10, 3), WalkOverlay::kFill) > 0);
  }

  // Step 2, "make the tree, root A": every node but A veiled, and the edges
  // to them; before the first step, every node.
  void veilOverWhatIsNotMade() {
    for (const std::uint64_t k : {0, 2}) {
      playback_->jumpTo(k);
      const QImage image = Painted();
      for (const QChar name : kNames) {
        const bool made = k == 2 && name == 'A';
        QCOMPARE(CountNear(image, Around(Center(name), 10, 3), WalkOverlay::kFill) > 0, made);
      }
      // The edge from B to C lies behind the veil: no black at its middle.
      QCOMPARE(CountNear(image, Around((Center('B') + Center('C')) / 2, 1, 1), Qt::black), 0);
    }
    playback_->jumpTo(playback_->StepCount());
    const QImage image = Painted();
    for (const QChar name : kNames) {
      QVERIFY(CountNear(image, Around(Center(name), 10, 3), WalkOverlay::kFill) > 0);
    }
  }

 private:
  QPointF Center(QChar name) const {
    for (std::uint32_t r = 0; r < layout_.size(); ++r) {
      if (view_->NameOf(r) == QString(name)) return view_->NodeCenter(r);
    }
    qFatal("no such node");
  }
  QImage Painted() {
    QImage image(view_->viewport()->size(), QImage::Format_RGB32);
    QPainter painter(&image);
    view_->Render(painter, image.rect());
    return image;
  }

  const std::string text_ = kExample;
  std::unique_ptr<lab7::Ttree> tree_;
  lab7::TreeLayout layout_;
  std::unique_ptr<TreeView> view_;
  std::unique_ptr<WalkPlayback> playback_;
  std::unique_ptr<WalkOverlay> overlay_;
};

QTEST_MAIN(WalkOverlayTest)
#include "walk_overlay_test.moc"
