#include "picture/in_sight.h"

#include <algorithm>
#include <cmath>

namespace lab7 {
namespace {

// The nodes of level `d` between x0 and x1: all, or the first of each pixel
// column where they are denser than kDenseUnitPixels.
void Sample(const TreeLayout& layout, LayoutKind kind, std::uint32_t d, double x0,
            double x1, double unit_pixels, std::vector<std::uint32_t>& out) {
  const auto level = layout.level(d);
  std::size_t i = layout.FirstAtOrRightOf(kind, d, x0);
  const std::size_t end = layout.FirstAtOrRightOf(kind, d, x1);
  if (unit_pixels >= kDenseUnitPixels) {
    out.insert(out.end(), level.begin() + i, level.begin() + end);
    return;
  }
  while (i < end) {
    out.push_back(level[i]);
    const double column = std::floor(layout.x(kind, level[i]) * unit_pixels) + 1;
    const double next_column = column / unit_pixels;
    // Galloping from here: the nodes of a column are few beside the level's.
    std::size_t step = 1, from = i + 1;
    while (from + step < end && layout.x(kind, level[from + step]) < next_column) {
      from += step;
      step *= 2;
    }
    i = static_cast<std::size_t>(
        std::partition_point(level.begin() + from, level.begin() + std::min(from + step, end),
                             [&](std::uint32_t r) { return layout.x(kind, r) < next_column; }) -
        level.begin());
  }
}

}  // namespace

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
  const std::uint32_t step =
      view.level_pixels >= 1 ? 1 : static_cast<std::uint32_t>(std::ceil(1 / view.level_pixels));
  const bool edges = view.level_pixels >= kEdgesFromPixels;
  const double width_pixels = (x1 - x0) * view.unit_pixels;
  std::vector<std::uint32_t> row;
  for (std::uint32_t d = d0 - d0 % step; d <= d1; d += step) {
    row.clear();
    Sample(layout, kind, d, x0, x1, view.unit_pixels, row);
    const bool sparse = row.size() * kDenseUnitPixels <= width_pixels ||
                        (view.unit_pixels >= kDenseUnitPixels && row.size() < 4096);
    if (edges && d > 0 && sparse) {
      for (const std::uint32_t r : row) {
        out.edge_from.push_back(layout.parent(r));
        out.edge_to.push_back(r);
      }
      // Edges from parents near the view to children out of it.
      const auto up = layout.level(d - 1);
      std::size_t from = layout.FirstAtOrRightOf(kind, d - 1, x0);
      std::size_t to = layout.FirstAtOrRightOf(kind, d - 1, x1);
      from = from > 8 ? from - 8 : 0;
      to = std::min<std::size_t>(to + 8, up.size());
      for (std::size_t i = from; i < to; ++i) {
        for (const std::uint32_t c : {layout.left(up[i]), layout.right(up[i])}) {
          if (c == kNoNode) continue;
          const double x = layout.x(kind, c);
          if (x >= x0 && x < x1) continue;  // drawn with its level
          out.edge_from.push_back(up[i]);
          out.edge_to.push_back(c);
        }
      }
    }
    out.nodes.insert(out.nodes.end(), row.begin(), row.end());
  }
}

}  // namespace lab7
