// The build command of the program, as one sequence that every front end
// runs: read the text, then both listings, in the one order that works.
#pragma once

#include <functional>
#include <string_view>

#include "tree/output.h"
#include "tree/tree.h"

namespace lab7 {

// Sees a built tree before anything of it is listed. Returns false to list
// nothing, having shown its own message. It may change the bytes of the
// names (the filter writes them in its output's encoding), never the links.
using ListingGate = std::function<bool(Ttree& tree)>;

// Empties `lines`, reads the Windows-1251 text S into a tree and, unless the
// reader refuses it (one message on `display`) or `gate` stops it, appends
// the names in symmetric order and then the root-to-leaf paths. S is read
// only while the tree is built, so `gate` may release it. The path walk
// marks the names as it goes, so it runs last and nothing reads the tree
// after it; the tree is released before this returns.
void BuildAndList(std::string_view S, LineList& lines, MessageDisplay& display,
                  const ListingGate& gate = nullptr);

}  // namespace lab7
