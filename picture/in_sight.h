// Which nodes a picture shows at a level of detail: where nodes are denser
// than the picture's columns (a pixel, a quarter point), only the first of
// each column is drawn, and where levels are denser than its rows, only
// every few levels. The window's picture and its PDF both ask here, as a
// graphics view asks its index what is in sight.
#pragma once

#include <cstdint>
#include <vector>

#include "picture/layout.h"

namespace lab7 {

// How a picture's columns and rows lie over the layout: a node at x (in
// units) and depth d falls in column floor(column_offset + x *
// columns_per_unit) and row d * rows_per_level.
struct DetailGrid {
  double column_offset = 0;
  double columns_per_unit = 1;
  double rows_per_level = 1;
};

// The levels drawn are those that are multiples of LevelStep(grid): every
// level while a level is a row or more, else one a row. On a fixed grid, so
// that panning does not make the picture flicker.
std::uint32_t LevelStep(const DetailGrid& grid);

// Appends to `out` the ranks of level `depth` whose x is in [x0, x1), left
// to right: all of them where no two share a column, else the first of
// each column. Its time grows with the columns in sight, not the nodes.
void NodesInSight(const TreeLayout& layout, LayoutKind kind, std::uint32_t depth, double x0,
                  double x1, const DetailGrid& grid, std::vector<std::uint32_t>& out);

}  // namespace lab7
