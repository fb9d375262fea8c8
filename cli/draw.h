// The tree drawn as text for a terminal, one node a line.
#pragma once

#include <cstddef>

#include "tree/output.h"
#include "tree/tree.h"

namespace lab7::cli {

// Appends `tree` (UTF-8 names) in preorder, each level indented by three
// columns with box-drawing characters. A node with a child shows both sides,
// left first, an empty one as "∅". A subtree whose root is deeper than
// `max_depth` (the root is at depth 0) is one line, "… K more nodes".
void DrawTree(const Ttree& tree, std::size_t max_depth, LineList& lines);

}  // namespace lab7::cli
