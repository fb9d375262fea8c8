/*
 * Paints the marks of the step played over the tree's picture. Reset() ties the marks to one
 * layout and the current player; Paint() then asks for the marks of the nodes last drawn and lays
 * them on from the bottom up: path edges, node tints, the veil, visited dots and the ring of cur.
 * The order matters, as each layer may cover those before it.
 */
#include "window/tree_window/walk_overlay.h"

#include <QPainter>
#include <algorithm>
#include <vector>

#include "window/tree_window/walk_playback.h"

void WalkOverlay::Reset(const lab7::TreeLayout& layout) {
  marks_.reset();
  // The step count comes first, since player() may be asked for only when there are steps. A
  // layout of another size leaves no marks, and Paint() then draws nothing.
  if (playback_->StepCount() > 0 && layout.size() == playback_->log().NodeCount()) {
    marks_ = std::make_unique<lab7::StepMarks>(layout, playback_->player());
  }
}

QPen WalkOverlay::PathPen() {
  QPen pen(kPath, 5, Qt::CustomDashLine, Qt::FlatCap);
  // The pattern is in pen widths: at 5 wide, dashes of 8 and gaps of 4. The cap must stay flat: a
  // square one adds 2.5 to both ends of a dash and closes the gap.
  pen.setDashPattern({1.6, 0.8});
  return pen;
}

void WalkOverlay::Paint(QPainter& painter, const TreeView& view) {
  const lab7::TreeLayout* layout = view.layout();
  if (marks_ == nullptr || &marks_->layout() != layout ||
      layout->size() != playback_->log().NodeCount()) {
    return;
  }
  const std::vector<std::uint32_t>& in_sight = view.lastDrawn();
  // Fills marks_in_sight_ in step with in_sight: entry i of one is about entry i of the other.
  marks_->MarksOf(in_sight, marks_in_sight_);
  const auto bears = [&](std::size_t i, lab7::StepMark mark) {
    return (marks_in_sight_[i] & mark) != 0;
  };
  // The path's edges run under its nodes: they are painted first, and the
  // nodes again over them.
  for (std::size_t i = 0; i < in_sight.size(); ++i) {
    if (bears(i, lab7::kPathMark)) view.PaintEdgeUp(painter, in_sight[i], PathPen());
  }
  for (std::size_t i = 0; i < in_sight.size(); ++i) {
    // A node both on the stack and on the path keeps the stack's tint.
    if (bears(i, lab7::kStackMark)) {
      view.PaintTint(painter, in_sight[i], kStacked);
    } else if (bears(i, lab7::kPathMark)) {
      view.PaintTint(painter, in_sight[i], kFill);
    }
  }
  // The nodes not made yet, and the edges to them, behind a veil of the
  // background, in one batch: in sight they may be many.
  const double unit = view.unitPixels();
  const double half_height = painter.fontMetrics().height() / 2.0 + 4;
  // With a unit of 40 and a mark radius of 12 this is max(19, 13) = 19; when the units are small,
  // the radius decides.
  const double half_width = std::max(unit / 2 - 1, view.MarkRadius() + 1);
  std::vector<QRectF> veiled;
  std::vector<QLineF> veiled_edges;
  for (std::size_t i = 0; i < in_sight.size(); ++i) {
    if (!bears(i, lab7::kVeilMark)) continue;
    const std::uint32_t rank = in_sight[i];
    const QPointF at = view.NodeCenter(rank);
    veiled.emplace_back(at.x() - half_width, at.y() - half_height, 2 * half_width,
                        2 * half_height);
    // The root has no edge up to veil.
    if (layout->parent(rank) != lab7::kNoRank) {
      veiled_edges.emplace_back(view.NodeCenter(layout->parent(rank)), at);
    }
  }
  if (!veiled.empty()) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(kVeil, 3));
    painter.drawLines(veiled_edges.data(), static_cast<int>(veiled_edges.size()));
    painter.setPen(Qt::NoPen);
    painter.setBrush(kVeil);
    painter.drawRects(veiled.data(), static_cast<int>(veiled.size()));
    painter.restore();
  }
  // When a unit is under 12 pixels the dots are left out.
  if (unit >= 12) {
    QFont bold = painter.font();
    bold.setBold(true);
    painter.setFont(bold);
    painter.setPen(kMark);
    const double r = view.MarkRadius();
    for (std::size_t i = 0; i < in_sight.size(); ++i) {
      if (!bears(i, lab7::kVisitedMark)) continue;
      const QPointF at = view.NodeCenter(in_sight[i]) + QPointF(-r - 6, -half_height);
      painter.drawText(QRectF(at.x() - 8, at.y() - 8, 16, 16), Qt::AlignCenter,
                       QStringLiteral("•"));
    }
  }
  if (const std::uint32_t cur = marks_->CurRank(); cur != lab7::kNoRank) {
    view.PaintRing(painter, cur, kCur);
  }
}
