/*
 * Lends one owned tree to two successive walks, each resetting its `cur`.
 */
#include "tree/build.h"

#include "tree/listings.h"

namespace lab7 {

void ListInOrderThenPaths(std::unique_ptr<Ttree> tree, LineList& lines) {
  ListInOrder(tree.get(), lines);
  ListPaths(tree.get(), lines);
}

}  // namespace lab7
