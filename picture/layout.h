// Where each node of a tree goes in a picture, in two layouts: the tidy one
// (Reingold and Tilford: a parent midway between its two children, a lone
// child half a unit to its side, neighbours on a level at least one unit
// apart) and the symmetric-order one (x the node's rank in symmetric order).
// y is the depth in both. Laying out walks the tree with explicit stacks,
// never recursion, in time and memory linear in the number of nodes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "tree/reader.h"
#include "tree/tree.h"

namespace lab7 {

// Every node is known by its rank in symmetric order, the index of every
// array here; kNoRank stands for none. (The walks' log numbers nodes in the
// order they were made instead: its NodeId, with kNoNodeId for none.)
inline constexpr std::uint32_t kNoRank = UINT32_MAX;

enum class LayoutKind {
  kTidy,            // Reingold-Tilford
  kSymmetricOrder,  // x = rank in symmetric order
};

class TreeLayout {
 public:
  TreeLayout() = default;
  TreeLayout(const TreeLayout&) = delete;
  TreeLayout& operator=(const TreeLayout&) = delete;
  TreeLayout(TreeLayout&&) = default;
  TreeLayout& operator=(TreeLayout&&) = default;

  std::uint32_t size() const { return static_cast<std::uint32_t>(node_.size()); }
  bool empty() const { return node_.empty(); }
  std::uint32_t levels() const {
    return level_start_.empty() ? 0 : static_cast<std::uint32_t>(level_start_.size() - 1);
  }

  const ptree* node(std::uint32_t rank) const { return node_[rank]; }
  std::uint32_t depth(std::uint32_t rank) const { return depth_[rank]; }
  std::uint32_t parent(std::uint32_t rank) const { return parent_[rank]; }
  std::uint32_t left(std::uint32_t rank) const { return left_[rank]; }
  std::uint32_t right(std::uint32_t rank) const { return right_[rank]; }
  std::uint32_t root() const { return root_; }

  // x in units: the tidy layout's lies on a grid of halves, the leftmost
  // node at 0; the symmetric-order one is the rank.
  double x(LayoutKind kind, std::uint32_t rank) const {
    return kind == LayoutKind::kTidy ? 0.5 * tidy_x2_[rank] : double(rank);
  }
  // Twice the tidy x, a whole number.
  std::int32_t tidy_x2(std::uint32_t rank) const { return tidy_x2_[rank]; }
  // The widest x of a layout (the smallest is 0).
  double width(LayoutKind kind) const {
    return kind == LayoutKind::kTidy ? 0.5 * tidy_width2_ : double(size() - 1);
  }

  // The nodes of level `depth`, from left to right: in both layouts this is
  // symmetric order, so the ranks rise.
  std::span<const std::uint32_t> level(std::uint32_t depth) const {
    return {level_nodes_.data() + level_start_[depth],
            level_nodes_.data() + level_start_[depth + 1]};
  }
  // The index in level(depth) of its first node whose x is not below `x`.
  std::size_t FirstAtOrRightOf(LayoutKind kind, std::uint32_t depth, double x) const;

  // What one character of the names is: a picture measures a name by its
  // characters, not its bytes.
  TreeText::Units name_units() const { return name_units_; }

  // The bytes the layout holds, for its owner's accounting.
  std::size_t MemoryBytes() const;

  friend void LayOut(const Ttree& tree, TreeLayout& layout, TreeText::Units name_units);

 private:
  // The phases of LayOut, in order. RankNodes numbers the nodes and links
  // them by rank, and returns the greatest depth; IndexLevels lists each
  // level's ranks; PlaceTidy turns each node's distance to its children,
  // in halves of a unit, into the tidy layout's x.
  std::uint32_t RankNodes(const ptree* root, std::uint32_t count);
  void IndexLevels(std::uint32_t max_depth);
  void PlaceTidy(const std::vector<std::int32_t>& offset);

  std::vector<const ptree*> node_;
  std::vector<std::uint32_t> depth_, parent_, left_, right_;
  std::vector<std::int32_t> tidy_x2_;
  std::vector<std::uint32_t> level_start_;  // levels() + 1 entries
  std::vector<std::uint32_t> level_nodes_;
  std::uint32_t root_ = kNoRank;
  std::int32_t tidy_width2_ = 0;
  TreeText::Units name_units_ = TreeText::Units::kWindows1251;
};

// Lays out the complete tree `tree` (fewer than 2^31 nodes) in both layouts
// into `layout`, which keeps pointers to its nodes; its names are in
// `name_units` (the window's Windows-1251, or the filter's UTF-8).
void LayOut(const Ttree& tree, TreeLayout& layout,
            TreeText::Units name_units = TreeText::Units::kWindows1251);

}  // namespace lab7
