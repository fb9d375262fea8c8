// What a view shows of a laid-out tree: every node in view and the edges to
// them close up, one node a pixel column and one level a pixel row far out,
// nothing outside the tree; and each level's nodes at a level of detail
// against the plain count of every column's first node.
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

// Level `depth`'s nodes with x in [x0, x1), the first of each column, found
// by looking at every node.
std::vector<std::uint32_t> FirstOfEachColumn(const TreeLayout& layout, LayoutKind kind,
                                             std::uint32_t depth, double x0, double x1,
                                             const DetailGrid& grid) {
  std::vector<std::uint32_t> out;
  double last_column = -INFINITY;
  for (const std::uint32_t rank : layout.level(depth)) {
    const double x = layout.x(kind, rank);
    if (x < x0 || x >= x1) continue;
    const double column = std::floor(grid.column_offset + x * grid.columns_per_unit);
    if (column != last_column) out.push_back(rank);
    last_column = column;
  }
  return out;
}

TEST(NodesInSightTest, FirstOfEachColumnOnEveryShape) {
  struct Range {
    double from, to;  // of the layout's width
  };
  const DetailGrid grids[] = {
      {0, 0.001, 1}, {17.5, 0.05, 1}, {3.25, 0.3, 1}, {0, 0.999, 1}, {-2.5, 1, 1}, {0.5, 7, 1}};
  const Range ranges[] = {{-0.1, 1.1}, {0.2, 0.45}, {0.5, 0.5}, {0.9, 2}};
  for (const TreeShape shape : {TreeShape::kBalanced, TreeShape::kRandom, TreeShape::kLeftChain,
                                TreeShape::kRightChain, TreeShape::kZigZag,
                                TreeShape::kCaterpillar}) {
    const std::string text = MakeTreeText(shape, 3000);
    std::unique_ptr<Ttree> tree;
    KeptMessage message;
    BuildTree(tree, text, message);
    ASSERT_NE(tree, nullptr);
    TreeLayout layout;
    LayOut(*tree, layout);
    for (const LayoutKind kind : {LayoutKind::kTidy, LayoutKind::kSymmetricOrder}) {
      const double width = layout.width(kind);
      for (const DetailGrid& grid : grids) {
        for (const Range& range : ranges) {
          SCOPED_TRACE(::testing::Message() << ShapeName(shape) << " kind " << int(kind)
                                          << " columns a unit " << grid.columns_per_unit
                                          << " from " << range.from);
          const double x0 = range.from * width, x1 = range.to * width;
          for (std::uint32_t d = 0; d < layout.levels(); d += 7) {
            std::vector<std::uint32_t> got{12345};  // appended to, not replaced
            NodesInSight(layout, kind, d, x0, x1, grid, got);
            std::vector<std::uint32_t> want{12345};
            const auto first = FirstOfEachColumn(layout, kind, d, x0, x1, grid);
            want.insert(want.end(), first.begin(), first.end());
            ASSERT_EQ(got, want) << "level " << d;
          }
        }
      }
    }
  }
}

TEST(NodesInSightTest, LevelStepIsOneARowOrMore) {
  const struct {
    double rows_per_level;
    std::uint32_t step;
  } cases[] = {{48, 1}, {1, 1}, {0.99, 2}, {0.5, 2}, {0.3, 4}, {0.001, 1000}};
  for (const auto& c : cases) {
    EXPECT_EQ(LevelStep(DetailGrid{0, 1, c.rows_per_level}), c.step) << c.rows_per_level;
  }
}

}  // namespace
}  // namespace lab7
