// The build command of the program as two plain steps that every front end
// takes: BuildTree (tree/reader.h) gives the tree, which the front end may
// look at, and ListInOrderThenPaths lists it and lets it go.
#pragma once

#include <memory>

#include "tree/output.h"
#include "tree/reader.h"
#include "tree/tree.h"

namespace lab7 {

// Appends the names of the complete tree `tree` in symmetric order, then its
// root-to-leaf paths, to `lines`; nothing for nullptr. The path walk marks
// the names as it goes, so it runs last, and the tree goes with this call:
// nothing can read it after.
void ListInOrderThenPaths(std::unique_ptr<Ttree> tree, LineList& lines);

}  // namespace lab7
