// The step played, painted over the picture from its marks: cur as a ring,
// the nodes on the stack tinted, ListPaths' path as thick edges and each
// visited mark as •; while the reader reads, the nodes not made yet are
// faint. Only what is in sight is painted.
#pragma once

#include <QColor>
#include <QPen>
#include <cstdint>
#include <memory>
#include <vector>

#include "walk/step_marks.h"
#include "window/tree_window/palette_colour.h"
#include "window/tree_window/tree_view.h"

class WalkPlayback;

class WalkOverlay : public TreeViewOverlay {
 public:
  explicit WalkOverlay(const WalkPlayback* playback) : playback_(playback) {}

  // After a new log or player: the marks of the played tree, laid out in
  // `layout` (which must outlive them), by the picture's ranks.
  void Reset(const lab7::TreeLayout& layout);
  bool ready() const { return marks_ != nullptr; }
  // The picture's rank of a node of the log, and the node of a rank.
  std::uint32_t RankOf(lab7::NodeId node) const { return marks_->RankOf(node); }
  lab7::NodeId NodeOf(std::uint32_t rank) const { return marks_->NodeOf(rank); }

  void Paint(QPainter& painter, const TreeView& view) override;

  static inline const QColor kCur = PaletteColour(lab7::palette::kCurRing);
  static inline const QColor kStacked = PaletteColour(lab7::palette::kStackTint);
  static inline const QColor kPath = PaletteColour(lab7::palette::kPathEdge);
  static inline const QColor kMark = PaletteColour(lab7::palette::kVisitedMark);
  static inline const QColor kFill = PaletteColour(lab7::palette::kNodeFill);
  static inline const QColor kVeil = PaletteColour(lab7::palette::kVeil, 220);
  // The path's edges: thick and dashed, where the path a memo line lights
  // is thin and solid through filled nodes.
  static QPen PathPen();

 private:
  const WalkPlayback* playback_;
  std::unique_ptr<lab7::StepMarks> marks_;
  std::vector<std::uint8_t> marks_in_sight_;  // of the frame's nodes, kept for the next
};
