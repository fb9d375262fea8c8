// The two listings of a built tree, written one line at a time.
#pragma once

#include <string>
#include <string_view>

#include "tree/output.h"
#include "tree/tree.h"
#include "tree/walk_observer.h"

namespace lab7 {

// What joins the names of a path in ListPaths' lines.
inline constexpr std::string_view kPathSeparator = " -> ";

// Appends the names of all nodes in symmetric order (left, node, right), one
// per line. `tree` is a complete tree or nullptr (nothing is listed).
void ListInOrder(Ttree* tree, LineList& lines);
// The same, reporting every step to `observer`.
void ListInOrder(Ttree* tree, LineList& lines, WalkObserver& observer);

// Appends one line per leaf, left to right: the names from the root to the
// leaf joined by " -> ". Marks node names as it walks, so it runs after every
// other reader of the tree. `tree` is a complete tree or nullptr.
void ListPaths(Ttree* tree, LineList& lines);
// The same, reporting every step to `observer`.
void ListPaths(Ttree* tree, LineList& lines, WalkObserver& observer);

// The walk returns from `leaving` to its parent `node`: removes node's
// VisitedMark and shortens `path`, which ends with " -> " and leaving's bare
// name, to the path of `node`. When `leaving` is `node` (the root, at the end
// of the walk) the path stays.
// Removing the mark lets the parent of `node` enter it once more; by then its
// children are marked, so the walk comes straight back and lists nothing.
// Every inner node below the root is thus entered twice (a 1,000-node chain
// takes 1,997 entries). That is how the walk knows where it has been without
// a depth counter: the listing does not depend on it, and nothing else may.
// Inline: the walk calls it on every step back. The first form shortens
// a path of `path_length` bytes held elsewhere.
inline void CutPath(std::size_t& path_length, ptree* node, const ptree* leaving) {
  if (IsVisited(node->name)) node->name.remove_prefix(1);
  if (leaving != node) {
    const std::size_t bare_length =
        IsVisited(leaving->name) ? leaving->name.size() - 1 : leaving->name.size();
    path_length -= kPathSeparator.size() + bare_length;
  }
}
// The same for a path held in a string.
inline void CutPath(std::string& path, ptree* node, const ptree* leaving) {
  std::size_t length = path.size();
  CutPath(length, node, leaving);
  path.resize(length);
}

}  // namespace lab7
