// The two listings of a built tree, written one line at a time.
#pragma once

#include <string>

#include "tree/output.h"
#include "tree/tree.h"

namespace lab7 {

// Appends the names of all nodes in symmetric order (left, node, right), one
// per line. `tree` is a complete tree or nullptr (nothing is listed).
void ListInOrder(Ttree* tree, LineList& lines);

// Appends one line per leaf, left to right: the names from the root to the
// leaf joined by " -> ". Marks node names as it walks, so it runs after every
// other reader of the tree. `tree` is a complete tree or nullptr.
void ListPaths(Ttree* tree, LineList& lines);

// The walk returns from `leaving` to its parent `node`: removes node's
// VisitedMark and shortens `path`, which ends with " -> " and leaving's bare
// name, to the path of `node`. When `leaving` is `node` (the root, at the end
// of the walk) the path stays.
void CutPath(std::string& path, ptree* node, const ptree* leaving);

}  // namespace lab7
