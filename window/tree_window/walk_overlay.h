// The step played, painted over the picture: cur as a ring, the nodes on
// the stack tinted, ListPaths' path as thick edges and each visited mark as
// •; while the reader reads, the nodes not made yet are faint. Only what is
// in sight is painted.
#pragma once

#include <QColor>
#include <cstdint>
#include <vector>

#include "walk/walk_log.h"
#include "window/tree_window/tree_view.h"

class WalkPlayback;

class WalkOverlay : public TreeViewOverlay {
 public:
  explicit WalkOverlay(const WalkPlayback* playback) : playback_(playback) {}

  // After a new log: which node of the log each rank of the picture is.
  void Reset();
  bool ready() const { return !rank_of_.empty(); }
  // The picture's rank of a node of the log.
  std::uint32_t RankOf(lab7::NodeId node) const { return rank_of_[node]; }
  lab7::NodeId NodeOf(std::uint32_t rank) const { return node_of_[rank]; }

  void Paint(QPainter& painter, const TreeView& view) override;

  // cur's ring; the stack's tint, the form's sky blue; the path, teal as
  // the title strip; a node's own cream; the veil, the memo's green.
  static inline const QColor kCur{240, 120, 0};
  static inline const QColor kStacked{166, 202, 240};
  static inline const QColor kPath{0, 128, 128};
  static inline const QColor kFill{255, 251, 240};
  static inline const QColor kVeil{192, 220, 192, 220};

 private:
  const WalkPlayback* playback_;
  std::vector<lab7::NodeId> node_of_;   // by rank
  std::vector<std::uint32_t> rank_of_;  // by node
};
