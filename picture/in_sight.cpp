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

void FindInSight(const TreeLayout& layout, LayoutKind kind, const ViewWindow& view,
                 InSight& out) {
  out.nodes.clear();
  out.edge_from.clear();
  out.edge_to.clear();
  if (layout.empty() || view.unit_pixels <= 0 || view.level_pixels <= 0) return;
  // Half a unit more on either side: a node's box reaches into the view.
  const double x0 = view.left - 0.5, x1 = view.right + 0.5;
  const double levels = layout.levels();
  const double top = std::floor(view.top - 1), bottom = std::ceil(view.bottom + 1);
  if (bottom < 0 || top >= levels) return;
  const auto d0 = static_cast<std::uint32_t>(std::max(top, 0.0));
  const auto d1 = static_cast<std::uint32_t>(std::min(bottom, levels - 1));
  const DetailGrid grid{view.column_offset, view.unit_pixels, view.level_pixels};
  const std::uint32_t step = LevelStep(grid);
  const bool edges = view.level_pixels >= kEdgesFromPixels;
  const double width_pixels = (x1 - x0) * view.unit_pixels;
  for (std::uint32_t d = d0 - d0 % step; d <= d1; d += step) {
    const std::size_t row = out.nodes.size();
    NodesInSight(layout, kind, d, x0, x1, grid, out.nodes);
    const std::size_t in_row = out.nodes.size() - row;
    // Edges only down to a level whose nodes in sight are a few pixels
    // apart: below that they would fill the band between the levels.
    const bool sparse = in_row * kDenseUnitPixels <= width_pixels ||
                        (view.unit_pixels >= kDenseUnitPixels && in_row < 4096);
    if (!edges || d == 0 || !sparse) continue;
    for (std::size_t i = row; i < out.nodes.size(); ++i) {
      out.edge_from.push_back(layout.parent(out.nodes[i]));
      out.edge_to.push_back(out.nodes[i]);
    }
    // Edges from parents near the view to children out of it.
    const auto up = layout.level(d - 1);
    std::size_t from = layout.FirstAtOrRightOf(kind, d - 1, x0);
    std::size_t to = layout.FirstAtOrRightOf(kind, d - 1, x1);
    from = from > 8 ? from - 8 : 0;
    to = std::min<std::size_t>(to + 8, up.size());
    for (std::size_t i = from; i < to; ++i) {
      for (const std::uint32_t c : {layout.left(up[i]), layout.right(up[i])}) {
        if (c == kNoRank) continue;
        const double x = layout.x(kind, c);
        if (x >= x0 && x < x1) continue;  // drawn with its level
        out.edge_from.push_back(up[i]);
        out.edge_to.push_back(c);
      }
    }
  }
}

}  // namespace lab7
