// What a step of the walks marks on the tree's picture, which every painter
// of a step draws and nothing else: cur, the nodes on the stack, ListPaths'
// path, the visited marks and, while the reader reads, the veil over the
// nodes not made yet. The marks are told by the picture's ranks (symmetric
// order), where the log knows nodes by the order they were made in.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "picture/layout.h"
#include "walk/walk_player.h"

namespace lab7 {

// The marks a node bears, one bit each (the page's script reads these
// bits as they are). The edge up to a node (from its parent) bears the
// node's path and veil marks.
enum StepMark : std::uint8_t {
  kVisitedMark = 1,  // its name bears ListPaths' visited mark
  kPathMark = 2,     // it is on the path: so is the edge up to it
  kStackMark = 4,    // it is on the stack, once or more
  kCurMark = 8,      // cur is on it
  kVeilMark = 16,    // the reader has not made it yet, nor the edge up to it
};

// A node with marks, where the layout puts it: x in units, y its depth.
struct MarkedNode {
  std::uint32_t rank;
  std::uint8_t marks;
  double x;
  std::uint32_t depth;
};

class StepMarks {
 public:
  // The marks at the step `player` stands on, whichever that is when asked.
  // `layout` is of the tree the player's log was recorded on (the same
  // text); both must outlive this.
  StepMarks(const TreeLayout& layout, const WalkPlayer& player);
  StepMarks(const StepMarks&) = delete;
  StepMarks& operator=(const StepMarks&) = delete;

  const TreeLayout& layout() const { return layout_; }

  // The node of rank `rank`'s marks, a sum of StepMark.
  std::uint8_t MarksOf(std::uint32_t rank) const;
  // The marks of each of `ranks`, into `out` (as many): for a painter of
  // the nodes in sight, which asks once a frame.
  void MarksOf(std::span<const std::uint32_t> ranks, std::vector<std::uint8_t>& out) const;
  // cur's rank, kNoRank before the root is made.
  std::uint32_t CurRank() const;
  // Every node with a mark, in the order the reader made them (so the
  // path's from the root); a painter of the whole tree draws from it.
  std::vector<MarkedNode> MarkedNodes(LayoutKind kind) const;

  // The rank of a node of the log and the node of a rank.
  std::uint32_t RankOf(NodeId node) const { return rank_of_[node]; }
  NodeId NodeOf(std::uint32_t rank) const { return node_of_[rank]; }

 private:
  // `reading`: the reader's step, which veils the nodes not made yet.
  std::uint8_t MarksOfNode(NodeId node, bool reading) const;
  bool Reading() const { return player_.routine() == WalkRoutine::kBuildTree; }

  const TreeLayout& layout_;
  const WalkPlayer& player_;
  std::vector<NodeId> node_of_;         // by rank
  std::vector<std::uint32_t> rank_of_;  // by node
};

}  // namespace lab7
