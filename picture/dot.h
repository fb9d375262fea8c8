// The tree as a Graphviz DOT graph, for drawing it.
#pragma once

#include "tree/output.h"
#include "tree/tree.h"

namespace lab7 {

// Appends a `digraph` of the complete tree `tree` (nothing for nullptr): one
// node per tree node, labelled with its name so that Graphviz draws it as
// written, edges from parent to child in left-to-right order, and a point
// for every empty subtree. Identifiers are numbers, never names.
void ListDot(const Ttree* tree, LineList& lines);

}  // namespace lab7
