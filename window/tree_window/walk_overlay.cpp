#include "window/tree_window/walk_overlay.h"

#include <QPainter>
#include <algorithm>
#include <vector>

#include "window/tree_window/walk_playback.h"

void WalkOverlay::Reset() {
  node_of_.clear();
  rank_of_.clear();
  if (playback_->StepCount() == 0) return;
  node_of_ = playback_->log().SymmetricOrder();
  rank_of_.assign(node_of_.size(), 0);
  for (std::uint32_t rank = 0; rank < node_of_.size(); ++rank) rank_of_[node_of_[rank]] = rank;
}

void WalkOverlay::Paint(QPainter& painter, const TreeView& view) {
  const lab7::TreeLayout* layout = view.layout();
  if (!ready() || layout == nullptr || layout->size() != node_of_.size()) return;
  const lab7::WalkPlayer& player = playback_->player();
  if (player.step() == 0) return;
  const bool reading = player.routine() == lab7::WalkRoutine::kBuildTree;
  const auto made = [&](std::uint32_t rank) { return !reading || node_of_[rank] < player.made(); };
  // The path's edges first; the nodes they cross are drawn again over them.
  for (const std::uint32_t rank : view.lastDrawn()) {
    if (made(rank) && player.OnPath(node_of_[rank])) view.PaintEdgeUp(painter, rank, kPath, 5);
  }
  for (const std::uint32_t rank : view.lastDrawn()) {
    if (!made(rank)) continue;
    const lab7::NodeId node = node_of_[rank];
    if (player.Stacked(node) > 0) {
      view.PaintTint(painter, rank, kStacked);
    } else if (player.OnPath(node)) {
      view.PaintTint(painter, rank, kFill);
    }
  }
  // The nodes not made yet, and the edges to them, behind a veil of the
  // background, in one batch: in sight they may be many.
  const double unit = view.unitPixels();
  const double half_height = painter.fontMetrics().height() / 2.0 + 4;
  const double half_width = std::max(unit / 2 - 1, view.MarkRadius() + 1);
  std::vector<QRectF> veiled;
  std::vector<QLineF> veiled_edges;
  for (const std::uint32_t rank : view.lastDrawn()) {
    if (made(rank)) continue;
    const QPointF at = view.NodeCenter(rank);
    veiled.emplace_back(at.x() - half_width, at.y() - half_height, 2 * half_width,
                        2 * half_height);
    if (layout->parent(rank) != lab7::kNoNode) {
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
  if (unit >= 12) {
    QFont bold = painter.font();
    bold.setBold(true);
    painter.setFont(bold);
    painter.setPen(kPath);
    const double r = view.MarkRadius();
    for (const std::uint32_t rank : view.lastDrawn()) {
      if (!made(rank) || !player.Marked(node_of_[rank])) continue;
      const QPointF at = view.NodeCenter(rank) + QPointF(-r - 6, -half_height);
      painter.drawText(QRectF(at.x() - 8, at.y() - 8, 16, 16), Qt::AlignCenter,
                       QStringLiteral("•"));
    }
  }
  if (player.cur() != lab7::kNoNodeId) view.PaintRing(painter, rank_of_[player.cur()], kCur);
}
