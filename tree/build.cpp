#include "tree/build.h"

#include <memory>

#include "tree/listings.h"
#include "tree/reader.h"

namespace lab7 {

void BuildAndList(std::string_view S, LineList& lines, MessageDisplay& display,
                  const ListingGate& gate) {
  lines.Clear();
  std::unique_ptr<Ttree> tree;
  BuildTree(tree, S, display);
  if (tree == nullptr || (gate && !gate(*tree))) return;
  ListInOrder(tree.get(), lines);
  ListPaths(tree.get(), lines);
}

}  // namespace lab7
