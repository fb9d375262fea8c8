#include "tree/build.h"

#include <utility>

#include "tree/listings.h"

namespace lab7 {

void ListInOrderThenPaths(std::unique_ptr<Ttree> tree, LineList& lines) {
  ListInOrderThenPaths(std::move(tree), lines, lines);
}

void ListInOrderThenPaths(std::unique_ptr<Ttree> tree, LineList& in_order,
                          LineList& paths) {
  ListInOrder(tree.get(), in_order);
  ListPaths(tree.get(), paths);
}

}  // namespace lab7
