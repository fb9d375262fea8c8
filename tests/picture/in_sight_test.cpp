#include "picture/in_sight.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <utility>

#include "testing/tree_gen.h"
#include "tree/reader.h"

namespace lab7 {
namespace {

struct Laid {
  std::unique_ptr<Ttree> tree;
  TreeLayout layout;
};

std::unique_ptr<Laid> LaidOut(TreeShape shape, std::size_t n) {
  auto laid = std::make_unique<Laid>();
  KeptMessage message;
  BuildTree(laid->tree, MakeTreeText(shape, n), message);
  LayOut(*laid->tree, laid->layout);
  return laid;
}

// Every node whose x and depth lie in the view, by brute force.
std::set<std::uint32_t> AllInView(const TreeLayout& layout, LayoutKind kind,
                                  const ViewWindow& v) {
  std::set<std::uint32_t> in;
  for (std::uint32_t r = 0; r < layout.size(); ++r) {
    const double x = layout.x(kind, r), d = layout.depth(r);
    if (x >= v.left && x <= v.right && d >= v.top && d <= v.bottom) in.insert(r);
  }
  return in;
}

TEST(FindInSight, ShowsEveryNodeInViewAndTheEdgesToThemWhenZoomedIn) {
  const auto laid = LaidOut(TreeShape::kRandom, 2000);
  for (const LayoutKind kind : {LayoutKind::kTidy, LayoutKind::kSymmetricOrder}) {
    const double mid = laid->layout.width(kind) / 2;
    const ViewWindow view{mid - 20, mid + 20, 3, 9, 30, 40};
    InSight sight;
    FindInSight(laid->layout, kind, view, sight);
    const std::set<std::uint32_t> drawn(sight.nodes.begin(), sight.nodes.end());
    const std::set<std::uint32_t> wanted = AllInView(laid->layout, kind, view);
    ASSERT_FALSE(wanted.empty());
    for (const std::uint32_t r : wanted) EXPECT_TRUE(drawn.count(r)) << r;
    // Nothing far outside: at most a level and a unit around it.
    for (const std::uint32_t r : drawn) {
      EXPECT_GE(laid->layout.x(kind, r), view.left - 1);
      EXPECT_LE(laid->layout.x(kind, r), view.right + 1);
      EXPECT_GE(laid->layout.depth(r) + 1.0, view.top);
      EXPECT_LE(laid->layout.depth(r), view.bottom + 1);
    }
    // Every node in view below the root hangs from its parent by an edge,
    // and every edge is one of the tree's.
    std::set<std::pair<std::uint32_t, std::uint32_t>> edges;
    for (std::size_t i = 0; i < sight.edge_from.size(); ++i) {
      EXPECT_EQ(laid->layout.parent(sight.edge_to[i]), sight.edge_from[i]);
      edges.insert({sight.edge_from[i], sight.edge_to[i]});
    }
    for (const std::uint32_t r : wanted) {
      EXPECT_TRUE(edges.count({laid->layout.parent(r), r})) << r;
    }
  }
}

TEST(FindInSight, ShowsOneNodeAPixelColumnWhereTheyAreDenser) {
  const auto laid = LaidOut(TreeShape::kBalanced, (1 << 16) - 1);
  const TreeLayout& layout = laid->layout;
  const LayoutKind kind = LayoutKind::kSymmetricOrder;
  // The whole tree in 500 pixels: some 130 nodes a pixel on the deepest level.
  const double unit = 500 / layout.width(kind);
  const ViewWindow view{0, layout.width(kind), 0, double(layout.levels() - 1), unit, 20};
  InSight sight;
  FindInSight(layout, kind, view, sight);
  ASSERT_LT(sight.nodes.size(), 16 * 520u);
  // One node for every column of every level that holds nodes, no more.
  std::set<std::pair<std::uint32_t, long>> columns, drawn_columns;
  for (std::uint32_t r = 0; r < layout.size(); ++r) {
    columns.insert({layout.depth(r), std::lround(std::floor(layout.x(kind, r) * unit))});
  }
  for (const std::uint32_t r : sight.nodes) {
    const auto column = std::make_pair(layout.depth(r),
                                       std::lround(std::floor(layout.x(kind, r) * unit)));
    EXPECT_TRUE(drawn_columns.insert(column).second) << "two nodes in one column: " << r;
  }
  EXPECT_EQ(drawn_columns, columns);
  // Edges down to level 7, whose 128 nodes stand 4 pixels apart; below,
  // the levels fill their band, and no edges are drawn to them.
  ASSERT_FALSE(sight.edge_to.empty());
  std::uint32_t deepest = 0;
  for (const std::uint32_t to : sight.edge_to) deepest = std::max(deepest, layout.depth(to));
  EXPECT_EQ(deepest, 7u);
}

TEST(FindInSight, ShowsOneLevelAPixelRowWhereLevelsAreCloser) {
  const auto laid = LaidOut(TreeShape::kLeftChain, 10000);
  const TreeLayout& layout = laid->layout;
  const ViewWindow view{0, layout.width(LayoutKind::kTidy), 0, 9999, 100, 0.25};
  InSight sight;
  FindInSight(layout, LayoutKind::kTidy, view, sight);
  ASSERT_EQ(sight.nodes.size(), 2500u);
  for (const std::uint32_t r : sight.nodes) EXPECT_EQ(layout.depth(r) % 4, 0u);
  EXPECT_TRUE(sight.edge_from.empty());
}

TEST(FindInSight, ShowsNothingOutsideTheTree) {
  const auto laid = LaidOut(TreeShape::kBalanced, 100);
  InSight sight;
  FindInSight(laid->layout, LayoutKind::kTidy, {-50, -10, 0, 6, 20, 20}, sight);
  EXPECT_TRUE(sight.nodes.empty());
  FindInSight(laid->layout, LayoutKind::kTidy, {0, 100, 40, 50, 20, 20}, sight);
  EXPECT_TRUE(sight.nodes.empty());
  EXPECT_TRUE(sight.edge_from.empty());
}

}  // namespace
}  // namespace lab7
