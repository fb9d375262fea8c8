#include "picture/in_sight.h"

#include <algorithm>
#include <cmath>

namespace lab7 {

std::uint32_t LevelStep(const DetailGrid& grid) {
  if (grid.rows_per_level >= 1) return 1;
  return static_cast<std::uint32_t>(std::ceil(1 / grid.rows_per_level));
}

void NodesInSight(const TreeLayout& layout, LayoutKind kind, std::uint32_t depth, double x0,
                  double x1, const DetailGrid& grid, std::vector<std::uint32_t>& out) {
  const auto level = layout.level(depth);
  std::size_t i = layout.FirstAtOrRightOf(kind, depth, x0);
  const std::size_t end = layout.FirstAtOrRightOf(kind, depth, x1);
  // Neighbours on a level are a unit apart or more: a column a unit or
  // narrower holds one node at most.
  if (grid.columns_per_unit >= 1) {
    out.insert(out.end(), level.begin() + i, level.begin() + end);
    return;
  }
  const auto x = [&](std::uint32_t rank) { return layout.x(kind, rank); };
  while (i < end) {
    out.push_back(level[i]);
    const double column = std::floor(grid.column_offset + x(level[i]) * grid.columns_per_unit);
    const double next_column = (column + 1 - grid.column_offset) / grid.columns_per_unit;
    // The first node of the next column: galloping from here, as the nodes
    // a column are few next to the level's.
    std::size_t step_size = 1, from = i + 1;
    while (from + step_size < end && x(level[from + step_size]) < next_column) {
      from += step_size;
      step_size *= 2;
    }
    i = static_cast<std::size_t>(
        std::partition_point(level.begin() + from, level.begin() + std::min(from + step_size, end),
                             [&](std::uint32_t r) { return x(r) < next_column; }) -
        level.begin());
  }
}

}  // namespace lab7
