// What of a laid-out tree a view shows at its scale: the nodes in sight, at
// most one a pixel column where they are denser, and the edges among and
// out of them, so that a painter of any size draws in time bounded by its
// pixels, not by the tree.
#pragma once

#include <cstdint>
#include <vector>

#include "picture/layout.h"

namespace lab7 {

// A view of the layout: x in units and y in levels (depths) at its edges,
// and how many pixels a unit and a level take.
struct ViewWindow {
  double left = 0, right = 0;  // x, in units
  double top = 0, bottom = 0;  // y, in levels
  double unit_pixels = 1, level_pixels = 1;
};

struct InSight {
  // Nodes drawn, by rank: level by level from the top, left to right.
  std::vector<std::uint32_t> nodes;
  // Edges drawn, parent and child by rank; none where the levels are
  // closer than a few pixels or a level's nodes in sight fill it.
  std::vector<std::uint32_t> edge_from, edge_to;
};

// Below this many pixels a unit, a level shows the first node of each pixel
// column only; below kEdgesFromPixels a level, no edges are drawn.
inline constexpr double kDenseUnitPixels = 3;
inline constexpr double kEdgesFromPixels = 2;

// Fills `out` with what `view` shows of `layout` in `kind`. Levels closer
// than a pixel show one level a pixel row, on a grid of levels fixed by the
// scale, so that panning does not make the picture flicker.
void FindInSight(const TreeLayout& layout, LayoutKind kind, const ViewWindow& view,
                 InSight& out);

}  // namespace lab7
