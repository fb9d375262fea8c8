#include "picture/layout.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <deque>
#include <initializer_list>
#include <utility>

namespace lab7 {
namespace {

// Neighbours' least distance, in halves of a unit.
constexpr std::int64_t kMinSeparation2 = 2;
// Marks a rank on the layout walk's stack whose children are laid out.
constexpr std::uint32_t kChildrenDone = 0x8000'0000u;
// Marks a contour thread that leads right.
constexpr std::uint32_t kThreadRight = 0x8000'0000u;

// A laid-out subtree's leftmost and rightmost nodes on its deepest level,
// with their x relative to the subtree's root.
struct Extremes {
  std::uint32_t lmost, rmost;
  std::int64_t loff, roff;
};

// The tidy layout's offsets, bottom up: each node's children are set apart
// as little as their subtrees' facing contours allow. A node's offset is
// its distance to each child in halves of a unit; a leaf's is that of its
// thread, which carries a shallower subtree's contour on into a deeper
// one's, as a child link would.
class TidyOffsets {
 public:
  explicit TidyOffsets(const TreeLayout& layout)
      : layout_(layout), offset_(layout.size(), 0), thread_(layout.size(), kNoRank) {}
  TidyOffsets(const TidyOffsets&) = delete;
  TidyOffsets& operator=(const TidyOffsets&) = delete;

  // Each node's offset, once every subtree is laid out.
  std::vector<std::int32_t> Compute() &&;

 private:
  // Where the walk down two facing contours stopped, one of l and r none.
  struct ContourWalk {
    std::int64_t root_separation;
    std::uint32_t l, r;
    std::int64_t loffsum, roffsum;  // l's and r's x from the walk's start
  };

  std::uint32_t LeftLink(std::uint32_t r) const;
  std::uint32_t RightLink(std::uint32_t r) const;
  // Sets v's two subtrees apart, their extremes `le` and `re`, and returns
  // the extremes of v's subtree.
  Extremes Join(std::uint32_t v, const Extremes& le, const Extremes& re);
  // Down both facing contours at once, the left subtree's right one from
  // l0 and the right subtree's left one from r0, widening the root's
  // separation wherever they come closer than allowed.
  ContourWalk WalkContours(std::uint32_t l0, std::uint32_t r0) const;
  // A thread from `from` to `to`, `dx` halves of a unit to its side.
  void SetThread(std::uint32_t from, std::uint32_t to, std::int64_t dx);

  const TreeLayout& layout_;
  std::vector<std::int32_t> offset_;
  std::vector<std::uint32_t> thread_;
};

std::uint32_t TidyOffsets::LeftLink(std::uint32_t r) const {
  if (layout_.left(r) != kNoRank) return layout_.left(r);
  const std::uint32_t t = thread_[r];
  return t != kNoRank && (t & kThreadRight) == 0 ? t : kNoRank;
}

std::uint32_t TidyOffsets::RightLink(std::uint32_t r) const {
  if (layout_.right(r) != kNoRank) return layout_.right(r);
  const std::uint32_t t = thread_[r];
  return t != kNoRank && (t & kThreadRight) != 0 ? t & ~kThreadRight : kNoRank;
}

// Flattened, as the pass was one function before: otherwise GCC calls the
// stacks' push_back out of line.
[[gnu::flatten]] std::vector<std::int32_t> TidyOffsets::Compute() && {
  // The ranks still to lay out or to finish, the next on top; a rank with
  // kChildrenDone is finished once its children's extremes are on `done`.
  std::deque<std::uint32_t> visit{layout_.root()};
  // Extremes of the finished subtrees whose parent is not, left below right.
  std::deque<Extremes> done;
  while (!visit.empty()) {
    const std::uint32_t at = visit.back();
    if ((at & kChildrenDone) == 0) {
      visit.back() |= kChildrenDone;
      for (const std::uint32_t child : {layout_.right(at), layout_.left(at)}) {
        if (child != kNoRank) visit.push_back(child);
      }
      continue;
    }
    visit.pop_back();
    const std::uint32_t v = at & ~kChildrenDone;
    Extremes e{v, v, 0, 0};  // a leaf's
    if (layout_.left(v) != kNoRank || layout_.right(v) != kNoRank) {
      Extremes re{}, le{};
      if (layout_.right(v) != kNoRank) {
        re = done.back();
        done.pop_back();
      }
      if (layout_.left(v) != kNoRank) {
        le = done.back();
        done.pop_back();
      }
      e = Join(v, le, re);
    }
    done.push_back(e);
  }
  std::vector<std::uint32_t>().swap(thread_);  // before the caller's x is allocated
  return std::move(offset_);
}

TidyOffsets::ContourWalk TidyOffsets::WalkContours(std::uint32_t l0,
                                                   std::uint32_t r0) const {
  ContourWalk walk{kMinSeparation2, l0, r0, 0, 0};
  std::int64_t separation = kMinSeparation2;
  std::uint32_t& l = walk.l;
  std::uint32_t& r = walk.r;
  while (l != kNoRank && r != kNoRank) {
    if (separation < kMinSeparation2) {
      walk.root_separation += kMinSeparation2 - separation;
      separation = kMinSeparation2;
    }
    if (const std::uint32_t next = RightLink(l); next != kNoRank) {
      walk.loffsum += offset_[l];
      separation -= offset_[l];
      l = next;
    } else {
      walk.loffsum -= offset_[l];
      separation += offset_[l];
      l = LeftLink(l);
    }
    if (const std::uint32_t next = LeftLink(r); next != kNoRank) {
      walk.roffsum -= offset_[r];
      separation -= offset_[r];
      r = next;
    } else {
      walk.roffsum += offset_[r];
      separation += offset_[r];
      r = RightLink(r);
    }
  }
  return walk;
}

void TidyOffsets::SetThread(std::uint32_t from, std::uint32_t to, std::int64_t dx) {
  thread_[from] = dx >= 0 ? to | kThreadRight : to;
  offset_[from] = static_cast<std::int32_t>(std::llabs(dx));
}

Extremes TidyOffsets::Join(std::uint32_t v, const Extremes& le, const Extremes& re) {
  const std::uint32_t l0 = layout_.left(v), r0 = layout_.right(v);
  const ContourWalk walk = WalkContours(l0, r0);
  const std::int64_t off = (walk.root_separation + 1) / 2;
  offset_[v] = static_cast<std::int32_t>(off);

  // A thread from the shallower subtree's outer node on its deepest level
  // to the deeper subtree's contour one level further down.
  if (l0 != kNoRank && r0 != kNoRank) {
    if (walk.l != kNoRank) {
      SetThread(re.rmost, walk.l, (walk.loffsum - off) - (re.roff + off));
    } else if (walk.r != kNoRank) {
      SetThread(le.lmost, walk.r, (walk.roffsum + off) - (le.loff - off));
    }
  }

  Extremes e;
  if (l0 == kNoRank || (r0 != kNoRank && layout_.depth(re.lmost) > layout_.depth(le.lmost))) {
    e.lmost = re.lmost;
    e.loff = re.loff + off;
  } else {
    e.lmost = le.lmost;
    e.loff = le.loff - off;
  }
  if (r0 == kNoRank || (l0 != kNoRank && layout_.depth(le.rmost) > layout_.depth(re.rmost))) {
    e.rmost = le.rmost;
    e.roff = le.roff - off;
  } else {
    e.rmost = re.rmost;
    e.roff = re.roff + off;
  }
  return e;
}

}  // namespace

std::size_t TreeLayout::FirstAtOrRightOf(LayoutKind kind, std::uint32_t depth,
                                         double at) const {
  const auto nodes = level(depth);
  return static_cast<std::size_t>(
      std::partition_point(nodes.begin(), nodes.end(),
                           [&](std::uint32_t rank) { return x(kind, rank) < at; }) -
      nodes.begin());
}

std::size_t TreeLayout::MemoryBytes() const {
  return node_.capacity() * sizeof(const ptree*) +
         (depth_.capacity() + parent_.capacity() + left_.capacity() + right_.capacity() +
          tidy_x2_.capacity() + level_start_.capacity() + level_nodes_.capacity()) *
             sizeof(std::uint32_t);
}

std::uint32_t TreeLayout::RankNodes(const ptree* root, std::uint32_t n) {
  node_.resize(n);
  depth_.resize(n);
  parent_.resize(n);
  left_.resize(n);
  right_.resize(n);

  // The symmetric-order walk of the listing, which ranks each node as it
  // pops it. The stack holds the nodes not yet ranked, innermost on top; a
  // left child's parent lies right below it, and takes its rank there.
  struct Pending {
    const ptree* node;
    std::uint32_t depth;
    std::uint32_t parent;      // a right child's parent, ranked already
    std::uint32_t left_rank;   // the left child's, once it is ranked
    bool left_child;
  };
  std::uint32_t max_depth = 0;
  std::deque<Pending> stack;
  stack.push_back({root, 0, kNoRank, kNoRank, false});
  bool just_reached = true;
  std::uint32_t rank = 0;
  while (!stack.empty()) {
    const Pending top = stack.back();
    if (just_reached && IsChild(top.node->left)) {
      stack.push_back({top.node->left, top.depth + 1, kNoRank, kNoRank, true});
      continue;
    }
    stack.pop_back();
    const std::uint32_t r = rank++;
    node_[r] = top.node;
    depth_[r] = top.depth;
    max_depth = std::max(max_depth, top.depth);
    left_[r] = top.left_rank;
    right_[r] = kNoRank;
    if (top.left_rank != kNoRank) parent_[top.left_rank] = r;
    if (top.left_child) {
      stack.back().left_rank = r;
    } else {
      parent_[r] = top.parent;
      if (top.parent != kNoRank) right_[top.parent] = r;
    }
    just_reached = IsChild(top.node->right);
    if (just_reached) stack.push_back({top.node->right, top.depth + 1, r, kNoRank, false});
  }
  assert(rank == n);
  for (std::uint32_t r = 0; r < n; ++r) {
    if (parent_[r] == kNoRank) root_ = r;
  }
  return max_depth;
}

void TreeLayout::IndexLevels(std::uint32_t max_depth) {
  // A counting sort by depth.
  const std::uint32_t n = size();
  level_start_.assign(std::size_t{max_depth} + 2, 0);
  for (std::uint32_t r = 0; r < n; ++r) ++level_start_[depth_[r] + 1];
  for (std::size_t d = 1; d < level_start_.size(); ++d) level_start_[d] += level_start_[d - 1];
  level_nodes_.resize(n);
  std::vector<std::uint32_t> fill(level_start_.begin(), level_start_.end() - 1);
  for (std::uint32_t r = 0; r < n; ++r) level_nodes_[fill[depth_[r]]++] = r;
}

void TreeLayout::PlaceTidy(const std::vector<std::int32_t>& offset) {
  // Level by level from the root down: a left child (a lower rank) lies
  // `offset` left of its parent, a right child as far right.
  std::vector<std::int32_t>& x2 = tidy_x2_;
  x2.resize(size());
  x2[root_] = 0;
  std::int32_t least = 0, most = 0;
  const std::uint32_t depths = levels();
  for (std::uint32_t d = 1; d < depths; ++d) {
    for (const std::uint32_t r : level(d)) {
      const std::uint32_t p = parent_[r];
      x2[r] = x2[p] + (r < p ? -offset[p] : offset[p]);
      least = std::min(least, x2[r]);
      most = std::max(most, x2[r]);
    }
  }
  for (std::int32_t& x : x2) x -= least;
  tidy_width2_ = most - least;
}

void LayOut(const Ttree& tree, TreeLayout& layout, TreeText::Units name_units) {
  layout = TreeLayout();
  layout.name_units_ = name_units;
  if (tree.root == nullptr) return;
  const std::size_t count = tree.NodeCount();
  assert(count < kChildrenDone);
  const std::uint32_t max_depth = layout.RankNodes(tree.root, static_cast<std::uint32_t>(count));
  layout.IndexLevels(max_depth);
  layout.PlaceTidy(TidyOffsets(layout).Compute());
}

}  // namespace lab7
