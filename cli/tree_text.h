// One tree text through the core, for every output mode of lab7-list: the
// typed UTF-8 is converted for the reader, and the built tree's names are
// given back in UTF-8 for the output.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "tree/output.h"
#include "tree/tree.h"

namespace lab7::cli {

// Both take `utf8_owner`, when given, as the string that holds `utf8`, and
// empty it once the text is converted; the converted text goes once the tree
// is built. A large input is then not kept while its tree is built and
// listed.

// Reads the UTF-8 text into a tree whose names are UTF-8. On a refusal
// returns nullptr with the message (UTF-8) in `refusal`.
std::unique_ptr<Ttree> ReadTree(std::string_view utf8, std::string& refusal,
                                std::string* utf8_owner = nullptr);

// Appends both listings of the UTF-8 text to `lines`, in UTF-8, and returns
// true; on a refusal lists nothing and returns false with the message
// (UTF-8) in `refusal`.
bool ListTree(std::string_view utf8, LineList& lines, std::string& refusal,
              std::string* utf8_owner = nullptr);

// Converts every name of `tree` from Windows-1251 to UTF-8, once per node
// however often the output repeats it.
void NamesToUtf8(Ttree& tree);

}  // namespace lab7::cli
