// What of a laid-out tree a picture shows at its scale: the nodes in sight,
// at most one a column (a pixel, a quarter point) where they are denser, one
// level a row where levels are, and the edges among and out of them, so that
// a painter of any size draws in time bounded by its pixels, not by the
// tree. The window's frames, its PDF and the page all ask here, as a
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

// A view of the layout: x in units and y in levels (depths) at its edges,
// how many pixels a unit and a level take, and the pixel column of x = 0
// (so that columns are the screen's).
struct ViewWindow {
  double left = 0, right = 0;  // x, in units
  double top = 0, bottom = 0;  // y, in levels
  double unit_pixels = 1, level_pixels = 1;
  double column_offset = 0;
};

struct InSight {
  // Nodes drawn, by rank: level by level from the top, left to right.
  std::vector<std::uint32_t> nodes;
  // Edges drawn, parent and child by rank; none where the levels are
  // closer than a few pixels or a level's nodes in sight fill it.
  std::vector<std::uint32_t> edge_from, edge_to;
};

// Below this many pixels a unit, a level's nodes are a few pixels apart or
// fewer; below kEdgesFromPixels a level, no edges are drawn.
inline constexpr double kDenseUnitPixels = 3;
inline constexpr double kEdgesFromPixels = 2;

// Fills `out` with what `view` shows of `layout` in `kind`: the nodes of the
// levels in sight and one level more either way, half a unit beyond either
// side, as NodesInSight thins them on the view's pixels.
void FindInSight(const TreeLayout& layout, LayoutKind kind, const ViewWindow& view,
                 InSight& out);

}  // namespace lab7
