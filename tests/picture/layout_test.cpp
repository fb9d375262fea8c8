/*
 * Checks the two layouts of a tree: the tidy one, compared in whole half units so that no rounding
 * enters, and the one by symmetric order. Built makes a tree from bracket text, LayOut fills a
 * TreeLayout from it, and nodes are then looked up by rank, their position in symmetric order.
 * Small trees are compared with positions worked out by hand, while generated trees of up to a
 * million nodes are held to rules on spacing, parents, mirroring and search.
 */
#include "picture/layout.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "testing/recorder.h"
#include "testing/tree_gen.h"
#include "tree/listings.h"
#include "tree/reader.h"

namespace lab7 {
namespace {

std::unique_ptr<Ttree> Built(std::string_view text) {
  KeptMessage message;
  std::unique_ptr<Ttree> tree;
  BuildTree(tree, text, message);
  EXPECT_EQ(message.count(), 0u) << message.text();
  return tree;
}

// Swaps the sides of every node: the tree seen in a mirror.
void Mirror(Ttree& tree) {
  // Changes the tree in place. A layout made earlier still points at the same nodes, but their
  // left and right no longer agree with its ranks.
  tree.ForEachNode([](ptree& node) { std::swap(node.left, node.right); });
}

// Names from the bracket text, laid out: name -> tidy x in halves.
struct Placed {
  const char* name;
  std::int32_t x2;
  std::uint32_t depth;
};

TEST(TidyLayout, PlacesSmallTreesAsDrawnByHand) {
  // In the sixth case D stands one half right of B and E one half left of C. D and E need two
  // halves between them, so C lands four halves from B, and A midway at 2.
  const struct {
    const char* text;
    std::vector<Placed> placed;  // in symmetric order
  } cases[] = {
      {"(A()())", {{"A", 0, 0}}},
      // A lone child half a unit to its side.
      {"(A(B()())())", {{"B", 0, 1}, {"A", 1, 0}}},
      {"(A()(B()()))", {{"A", 0, 0}, {"B", 1, 1}}},
      {"(A(B()())(C()()))", {{"B", 0, 1}, {"A", 1, 0}, {"C", 2, 1}}},
      // Lone children leaning apart keep their parents a unit apart;
      // leaning together, they push their parents two units apart.
      {"(A(B(D()())())(C()(E()())))",
       {{"D", 0, 2}, {"B", 1, 1}, {"A", 2, 0}, {"C", 3, 1}, {"E", 4, 2}}},
      {"(A(B()(D()()))(C(E()())()))",
       {{"B", 0, 1}, {"D", 1, 2}, {"A", 2, 0}, {"E", 3, 2}, {"C", 4, 1}}},
      // The example: D, C, E, B, F, A, G, I, H, J.
      {"(A(B(C(D()())(E()()))(F()()))(G()(H(I()())(J()()))))",
       {{"D", 0, 3},
        {"C", 1, 2},
        {"E", 2, 3},
        {"B", 2, 1},
        {"F", 3, 2},
        {"A", 3, 0},
        {"G", 4, 1},
        {"I", 4, 3},
        {"H", 5, 2},
        {"J", 6, 3}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto tree = Built(c.text);
    TreeLayout layout;
    LayOut(*tree, layout);
    // The loop indexes placed by rank, so a difference in size has to end the test first.
    ASSERT_EQ(layout.size(), c.placed.size());
    for (std::uint32_t r = 0; r < layout.size(); ++r) {
      EXPECT_EQ(layout.node(r)->name, c.placed[r].name);
      EXPECT_EQ(layout.tidy_x2(r), c.placed[r].x2) << c.placed[r].name;
      EXPECT_EQ(layout.depth(r), c.placed[r].depth) << c.placed[r].name;
    }
  }
}

class LayoutOfShape
    : public ::testing::TestWithParam<std::tuple<TreeShape, std::size_t>> {
 protected:
  void SetUp() override {
    const auto [shape, n] = GetParam();
    tree_ = Built(MakeTreeText(shape, n));
    // A fatal failure in SetUp keeps the test body from running, so the tests can use the tree
    // without checking it.
    ASSERT_NE(tree_, nullptr);
    LayOut(*tree_, layout_);
    ASSERT_EQ(layout_.size(), n);
  }

  // Declared before layout_, and so destroyed after it, because the layout holds pointers to this
  // tree's nodes.
  std::unique_ptr<Ttree> tree_;
  TreeLayout layout_;
};

// Ranks rise strictly within a level and each has that level's depth, so none can appear twice.
// Together with the total at the end, this proves that the levels hold every node exactly once.
TEST_P(LayoutOfShape, LevelsRunInSymmetricOrderAtLeastAUnitApart) {
  std::size_t seen = 0;
  for (std::uint32_t d = 0; d < layout_.levels(); ++d) {
    const auto level = layout_.level(d);
    ASSERT_FALSE(level.empty()) << "level " << d;
    seen += level.size();
    for (std::size_t i = 0; i < level.size(); ++i) {
      ASSERT_EQ(layout_.depth(level[i]), d);
      if (i == 0) continue;
      ASSERT_LT(level[i - 1], level[i]) << "level " << d;
      // Two halves are one unit.
      ASSERT_GE(layout_.tidy_x2(level[i]) - layout_.tidy_x2(level[i - 1]), 2)
          << "level " << d << " at " << i;
      ASSERT_GE(layout_.x(LayoutKind::kSymmetricOrder, level[i]) -
                    layout_.x(LayoutKind::kSymmetricOrder, level[i - 1]),
                1.0);
    }
  }
  EXPECT_EQ(seen, layout_.size());
}

TEST_P(LayoutOfShape, ParentsLieMidwayOrHalfAUnitFromALoneChild) {
  std::int32_t least = INT32_MAX, most = INT32_MIN;
  for (std::uint32_t r = 0; r < layout_.size(); ++r) {
    least = std::min(least, layout_.tidy_x2(r));
    most = std::max(most, layout_.tidy_x2(r));
    const std::uint32_t l = layout_.left(r), rt = layout_.right(r);
    const std::int32_t x2 = layout_.tidy_x2(r);
    if (l != kNoRank) {
      ASSERT_EQ(layout_.parent(l), r);
      ASSERT_EQ(layout_.depth(l), layout_.depth(r) + 1);
      ASSERT_EQ(layout_.node(l), layout_.node(r)->left);
    }
    if (rt != kNoRank) {
      ASSERT_EQ(layout_.parent(rt), r);
      ASSERT_EQ(layout_.node(rt), layout_.node(r)->right);
    }
    if (l != kNoRank && rt != kNoRank) {
      // Doubling the parent's side avoids a division that could hide an odd sum. With children at
      // 0 and 2 the parent is at 1, and 2 * 1 equals 0 + 2.
      ASSERT_EQ(2 * x2, layout_.tidy_x2(l) + layout_.tidy_x2(rt)) << "rank " << r;
    } else if (l != kNoRank) {
      ASSERT_EQ(layout_.tidy_x2(l), x2 - 1) << "rank " << r;
    } else if (rt != kNoRank) {
      ASSERT_EQ(layout_.tidy_x2(rt), x2 + 1) << "rank " << r;
    }
  }
  // The leftmost node is at 0, wherever the root ends up, so the width is simply the largest x:
  // for "(A(B()())())" that is 1 half, a width of 0.5.
  EXPECT_EQ(least, 0);
  EXPECT_DOUBLE_EQ(layout_.width(LayoutKind::kTidy), 0.5 * most);
  EXPECT_EQ(layout_.parent(layout_.root()), kNoRank);
  EXPECT_EQ(layout_.node(layout_.root()), tree_->root);
}

TEST_P(LayoutOfShape, AMirroredTreeGetsTheMirroredLayout) {
  Mirror(*tree_);
  TreeLayout mirrored;
  LayOut(*tree_, mirrored);
  const std::uint32_t n = layout_.size();
  ASSERT_EQ(mirrored.size(), n);
  const std::int32_t root = layout_.tidy_x2(layout_.root());
  const std::int32_t mirrored_root = mirrored.tidy_x2(mirrored.root());
  for (std::uint32_t r = 0; r < n; ++r) {
    // Symmetric order read backwards.
    const std::uint32_t m = n - 1 - r;
    ASSERT_EQ(mirrored.node(m), layout_.node(r));
    // Distances are taken from the root because each layout puts its own leftmost node at 0. For
    // "(A(B()())())", B is at 0 and A at 1; mirrored, A is at 0 and B at 1. Both differences for B
    // are 1.
    ASSERT_EQ(mirrored.tidy_x2(m) - mirrored_root, root - layout_.tidy_x2(r)) << "rank " << r;
  }
  EXPECT_EQ(mirrored.width(LayoutKind::kTidy), layout_.width(LayoutKind::kTidy));
}

TEST_P(LayoutOfShape, SymmetricOrderXIsTheListingsLine) {
  testing::Recorder lines;
  ListInOrder(tree_.get(), lines);
  ASSERT_EQ(lines.lines.size(), layout_.size());
  for (std::uint32_t r = 0; r < layout_.size(); ++r) {
    // The x in symmetric order is a whole number counted from 0, so it serves directly as the
    // index of the node's line.
    const auto line = static_cast<std::size_t>(layout_.x(LayoutKind::kSymmetricOrder, r));
    ASSERT_EQ(lines.lines[line], layout_.node(r)->name) << "rank " << r;
  }
}

TEST_P(LayoutOfShape, FindsTheFirstNodeAtOrRightOfAnX) {
  for (const LayoutKind kind : {LayoutKind::kTidy, LayoutKind::kSymmetricOrder}) {
    // The strides keep the test short: at most 50 levels and 20 nodes a level are tried, however
    // large the tree.
    for (std::uint32_t d = 0; d < layout_.levels(); d += 1 + layout_.levels() / 50) {
      const auto level = layout_.level(d);
      for (std::size_t i = 0; i < level.size(); i += 1 + level.size() / 20) {
        const double x = layout_.x(kind, level[i]);
        EXPECT_EQ(layout_.FirstAtOrRightOf(kind, d, x), i);
        EXPECT_EQ(layout_.FirstAtOrRightOf(kind, d, x - 0.25), i);
        // The result is an index within the level, not a rank. Neighbours are at least a unit
        // apart, so a quarter to the right passes this node but not the next; past the last node
        // the result is the size of the level.
        EXPECT_EQ(layout_.FirstAtOrRightOf(kind, d, x + 0.25), i + 1);
      }
    }
  }
}

// Six shapes and five sizes give 30 trees for each test above. Size 1 covers a root without
// children, and the chains of a million nodes give as many levels.
INSTANTIATE_TEST_SUITE_P(
    EveryShape, LayoutOfShape,
    ::testing::Combine(::testing::Values(TreeShape::kBalanced, TreeShape::kRandom,
                                         TreeShape::kLeftChain, TreeShape::kRightChain,
                                         TreeShape::kZigZag, TreeShape::kCaterpillar),
                       ::testing::Values(1, 2, 10, 1000, 1'000'000)),
    [](const auto& info) {
      return std::string(ShapeName(std::get<0>(info.param))) + "_" +
             std::to_string(std::get<1>(info.param));
    });

}  // namespace
}  // namespace lab7
