// A check that holds for every text the reader is given: nothing of the
// text is lost without a word.
#pragma once

#include <string>
#include <string_view>

#include "tree/reader.h"
#include "tree/tree.h"

namespace lab7::testing {

// Checks the reader's answer for `text`: the tree it built, or nullptr with
// the message it showed (UTF-8). A built tree holds, in preorder, every
// character of the text but the brackets, up to its last "()", and after
// that only ")", spaces and tabs follow. A message that names a position
// names one that holds what it says. A text with code 0 or 1 (the tokens'
// own codes, which no front end gives) is not checked. Returns what is
// wrong, or "".
std::string CheckNothingLost(const TreeText& text, const Ttree* tree,
                             std::string_view message);

}  // namespace lab7::testing
