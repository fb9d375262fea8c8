#include "picture/layout.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <deque>

namespace lab7 {
namespace {

// Neighbours' least distance, in halves of a unit.
constexpr std::int64_t kMinSeparation2 = 2;
// Marks a rank on the layout walk's stack whose children are laid out.
constexpr std::uint32_t kChildrenDone = 0x8000'0000u;
// Marks a contour thread that leads right.
constexpr std::uint32_t kThreadRight = 0x8000'0000u;

template <typename T>
void Release(std::vector<T>& v) {
  std::vector<T>().swap(v);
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

void LayOut(const Ttree& tree, TreeLayout& layout) {
  layout = TreeLayout();
  if (tree.root == nullptr) return;
  const std::size_t count = tree.NodeCount();
  assert(count < kChildrenDone);
  const auto n = static_cast<std::uint32_t>(count);
  layout.node_.resize(n);
  layout.depth_.resize(n);
  layout.parent_.resize(n);
  layout.left_.resize(n);
  layout.right_.resize(n);

  // Numbering: the symmetric-order walk of the listing, which ranks each
  // node as it pops it. The stack holds the nodes not yet ranked, innermost
  // on top; a left child's parent lies right below it, and takes its rank
  // there.
  std::uint32_t max_depth = 0;
  {
    struct Pending {
      const ptree* node;
      std::uint32_t depth;
      std::uint32_t parent;      // a right child's parent, ranked already
      std::uint32_t left_rank;   // the left child's, once it is ranked
      bool left_child;
    };
    std::deque<Pending> stack;
    stack.push_back({tree.root, 0, kNoNode, kNoNode, false});
    bool just_reached = true;
    std::uint32_t rank = 0;
    while (!stack.empty()) {
      const Pending top = stack.back();
      if (just_reached && IsChild(top.node->left)) {
        stack.push_back({top.node->left, top.depth + 1, kNoNode, kNoNode, true});
        continue;
      }
      stack.pop_back();
      const std::uint32_t r = rank++;
      layout.node_[r] = top.node;
      layout.depth_[r] = top.depth;
      max_depth = std::max(max_depth, top.depth);
      layout.left_[r] = top.left_rank;
      layout.right_[r] = kNoNode;
      if (top.left_rank != kNoNode) layout.parent_[top.left_rank] = r;
      if (top.left_child) {
        stack.back().left_rank = r;
      } else {
        layout.parent_[r] = top.parent;
        if (top.parent != kNoNode) layout.right_[top.parent] = r;
      }
      just_reached = IsChild(top.node->right);
      if (just_reached) stack.push_back({top.node->right, top.depth + 1, r, kNoNode, false});
    }
    assert(rank == n);
  }
  for (std::uint32_t r = 0; r < n; ++r) {
    if (layout.parent_[r] == kNoNode) layout.root_ = r;
  }

  // Each level's nodes by rank: a counting sort by depth.
  layout.level_start_.assign(std::size_t{max_depth} + 2, 0);
  for (std::uint32_t r = 0; r < n; ++r) ++layout.level_start_[layout.depth_[r] + 1];
  for (std::size_t d = 1; d < layout.level_start_.size(); ++d) {
    layout.level_start_[d] += layout.level_start_[d - 1];
  }
  layout.level_nodes_.resize(n);
  {
    std::vector<std::uint32_t> fill(layout.level_start_.begin(), layout.level_start_.end() - 1);
    for (std::uint32_t r = 0; r < n; ++r) layout.level_nodes_[fill[layout.depth_[r]]++] = r;
  }

  // The tidy layout, bottom up: each node's children are set apart as
  // little as their subtrees' facing contours allow. `offset` is a node's
  // distance to each child in halves of a unit; a leaf's is that of its
  // thread, which carries a shallower subtree's contour on into a deeper
  // one's, as a child link would.
  std::vector<std::int32_t> offset(n, 0);
  std::vector<std::uint32_t> thread(n, kNoNode);
  const auto left_link = [&](std::uint32_t r) {
    if (layout.left_[r] != kNoNode) return layout.left_[r];
    const std::uint32_t t = thread[r];
    return t != kNoNode && (t & kThreadRight) == 0 ? t : kNoNode;
  };
  const auto right_link = [&](std::uint32_t r) {
    if (layout.right_[r] != kNoNode) return layout.right_[r];
    const std::uint32_t t = thread[r];
    return t != kNoNode && (t & kThreadRight) != 0 ? t & ~kThreadRight : kNoNode;
  };
  {
    // A laid-out subtree's leftmost and rightmost nodes on its deepest
    // level, with their x relative to the subtree's root.
    struct Extremes {
      std::uint32_t lmost, rmost;
      std::int64_t loff, roff;
    };
    // The ranks still to lay out or to finish, the next on top; a rank with
    // kChildrenDone is finished once its children's extremes are on `done`.
    std::deque<std::uint32_t> visit{layout.root_};
    // Extremes of the finished subtrees whose parent is not, left below right.
    std::deque<Extremes> done;
    while (!visit.empty()) {
      const std::uint32_t at = visit.back();
      if ((at & kChildrenDone) == 0) {
        visit.back() |= kChildrenDone;
        if (layout.right_[at] != kNoNode) visit.push_back(layout.right_[at]);
        if (layout.left_[at] != kNoNode) visit.push_back(layout.left_[at]);
        continue;
      }
      visit.pop_back();
      const std::uint32_t v = at & ~kChildrenDone;
      const std::uint32_t l0 = layout.left_[v], r0 = layout.right_[v];
      if (l0 == kNoNode && r0 == kNoNode) {
        done.push_back({v, v, 0, 0});
        continue;
      }
      Extremes re{}, le{};
      if (r0 != kNoNode) {
        re = done.back();
        done.pop_back();
      }
      if (l0 != kNoNode) {
        le = done.back();
        done.pop_back();
      }
      // Down both facing contours at once, the left subtree's right one and
      // the right subtree's left one, widening the root's separation
      // wherever they come closer than allowed.
      std::int64_t root_separation = kMinSeparation2;
      std::int64_t separation = kMinSeparation2;
      std::int64_t loffsum = 0, roffsum = 0;  // l's and r's x from l0, r0
      std::uint32_t l = l0, r = r0;
      while (l != kNoNode && r != kNoNode) {
        if (separation < kMinSeparation2) {
          root_separation += kMinSeparation2 - separation;
          separation = kMinSeparation2;
        }
        if (const std::uint32_t next = right_link(l); next != kNoNode) {
          loffsum += offset[l];
          separation -= offset[l];
          l = next;
        } else {
          loffsum -= offset[l];
          separation += offset[l];
          l = left_link(l);
        }
        if (const std::uint32_t next = left_link(r); next != kNoNode) {
          roffsum -= offset[r];
          separation -= offset[r];
          r = next;
        } else {
          roffsum += offset[r];
          separation += offset[r];
          r = right_link(r);
        }
      }
      const std::int64_t off = (root_separation + 1) / 2;
      offset[v] = static_cast<std::int32_t>(off);

      // A thread from the shallower subtree's outer node on its deepest
      // level to the deeper subtree's contour one level further down.
      const auto set_thread = [&](std::uint32_t from, std::uint32_t to, std::int64_t dx) {
        thread[from] = dx >= 0 ? to | kThreadRight : to;
        offset[from] = static_cast<std::int32_t>(std::llabs(dx));
      };
      if (l0 != kNoNode && r0 != kNoNode) {
        if (l != kNoNode) {
          set_thread(re.rmost, l, (loffsum - off) - (re.roff + off));
        } else if (r != kNoNode) {
          set_thread(le.lmost, r, (roffsum + off) - (le.loff - off));
        }
      }

      Extremes e;
      if (l0 == kNoNode ||
          (r0 != kNoNode && layout.depth_[re.lmost] > layout.depth_[le.lmost])) {
        e.lmost = re.lmost;
        e.loff = re.loff + off;
      } else {
        e.lmost = le.lmost;
        e.loff = le.loff - off;
      }
      if (r0 == kNoNode ||
          (l0 != kNoNode && layout.depth_[le.rmost] > layout.depth_[re.rmost])) {
        e.rmost = le.rmost;
        e.roff = le.roff - off;
      } else {
        e.rmost = re.rmost;
        e.roff = re.roff + off;
      }
      done.push_back(e);
    }
  }
  Release(thread);

  // Absolute x, level by level from the root down: a left child (a lower
  // rank) lies `offset` left of its parent, a right child as far right.
  std::vector<std::int32_t>& x2 = layout.tidy_x2_;
  x2.resize(n);
  x2[layout.root_] = 0;
  std::int32_t least = 0, most = 0;
  for (std::uint32_t d = 1; d <= max_depth; ++d) {
    for (const std::uint32_t r : layout.level(d)) {
      const std::uint32_t p = layout.parent_[r];
      x2[r] = x2[p] + (r < p ? -offset[p] : offset[p]);
      least = std::min(least, x2[r]);
      most = std::max(most, x2[r]);
    }
  }
  Release(offset);
  for (std::int32_t& x : x2) x -= least;
  layout.tidy_width2_ = most - least;
}

}  // namespace lab7
