// The nodes in sight at a level of detail: against the plain count of every
// column's first node, on every shape, in both layouts, at zooms from far
// out to close up.
#include "picture/in_sight.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "picture/layout.h"
#include "tree/reader.h"
#include "testing/tree_gen.h"

namespace lab7 {
namespace {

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
