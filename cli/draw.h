// The tree drawn as text for a terminal, one node a line.
#pragma once

#include <cstddef>

#include "tree/output.h"
#include "tree/tree.h"

namespace lab7::cli {

// What the branches and rules are drawn with.
enum class DrawCharacters {
  kBoxDrawing,  // ├─ └─ │, ∅ for an empty side, … for the ellipsis
  kAscii,       // |-- `-- |, - for an empty side, ... for the ellipsis
};

// Appends `tree` (UTF-8 names) in preorder, each level indented by three
// columns (four in ASCII) with `characters`. A node with a child shows both sides, left
// first, an empty one as "∅". A subtree whose root is deeper than
// `max_depth` (the root is at depth 0) is one line, "… K more nodes". Names
// are written as they are.
void DrawTree(const Ttree& tree, std::size_t max_depth,
              DrawCharacters characters, LineList& lines);

}  // namespace lab7::cli
