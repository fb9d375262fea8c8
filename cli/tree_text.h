// One tree text through the core, for every output mode of lab7-list: the
// typed UTF-8 is converted for the reader, and the built tree's names are
// given back in UTF-8 for the output.
#pragma once

#include <memory>
#include <string>

#include "tree/tree.h"

namespace lab7::cli {

// Reads the UTF-8 text into a tree whose names are UTF-8. The text is
// emptied once it is converted (a large one's memory goes, a line's stays
// for the caller to fill again), and the converted text goes once the tree
// is built, so a large input is not kept while its tree is built and
// written. On a refusal returns nullptr with the message (UTF-8) in
// `refusal`.
std::unique_ptr<Ttree> ReadTree(std::string&& utf8, std::string& refusal);

// Converts every name of `tree` from Windows-1251 to UTF-8, once per node
// however often the output repeats it.
void NamesToUtf8(Ttree& tree);

}  // namespace lab7::cli
