#include "window/tree_window/walk_overlay.h"

#include <QPainter>
#include <algorithm>
#include <vector>

#include "window/tree_window/walk_playback.h"

void WalkOverlay::Reset(const lab7::TreeLayout& layout) {
  marks_.reset();
  if (playback_->StepCount() > 0 && layout.size() == playback_->log().NodeCount()) {
    marks_ = std::make_unique<lab7::StepMarks>(layout, playback_->player());
  }
}

QPen WalkOverlay::PathPen() {
  QPen pen(kPath, 5, Qt::CustomDashLine, Qt::FlatCap);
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
  // The path's edges run under its nodes: they are painted first, and the
  // nodes again over them.
  for (const std::uint32_t rank : in_sight) {
    if ((marks_->MarksOf(rank) & lab7::kPathMark) != 0) view.PaintEdgeUp(painter, rank, PathPen());
  }
  for (const std::uint32_t rank : in_sight) {
    const std::uint8_t marks = marks_->MarksOf(rank);
    if ((marks & lab7::kStackMark) != 0) {
      view.PaintTint(painter, rank, kStacked);
    } else if ((marks & lab7::kPathMark) != 0) {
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
  for (const std::uint32_t rank : in_sight) {
    if ((marks_->MarksOf(rank) & lab7::kVeilMark) == 0) continue;
    const QPointF at = view.NodeCenter(rank);
    veiled.emplace_back(at.x() - half_width, at.y() - half_height, 2 * half_width,
                        2 * half_height);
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
  if (unit >= 12) {
    QFont bold = painter.font();
    bold.setBold(true);
    painter.setFont(bold);
    painter.setPen(kMark);
    const double r = view.MarkRadius();
    for (const std::uint32_t rank : in_sight) {
      if ((marks_->MarksOf(rank) & lab7::kVisitedMark) == 0) continue;
      const QPointF at = view.NodeCenter(rank) + QPointF(-r - 6, -half_height);
      painter.drawText(QRectF(at.x() - 8, at.y() - 8, 16, 16), Qt::AlignCenter,
                       QStringLiteral("•"));
    }
  }
  if (const std::uint32_t cur = marks_->CurRank(); cur != lab7::kNoRank) {
    view.PaintRing(painter, cur, kCur);
  }
}
