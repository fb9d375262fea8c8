// One tree text through the core, for every output mode of lab7-list: the
// reader takes the typed UTF-8 as it is, a whole UTF-8 character at a step,
// so the tree's names are UTF-8 as typed and the output is copied, never
// converted.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "text/cp1251.h"
#include "tree/output.h"
#include "tree/tree.h"

namespace lab7::cli {

// Reads the UTF-8 text into a tree whose names are UTF-8, once the converter
// has found that every character has a Windows-1251 code (what the window's
// reader gets from the same text is then the same tree). The tree takes
// the text over, its names views of it where they can be, so a large input
// is held once, not beside copies of its names; `utf8` is left empty. On a
// refusal returns nullptr with the message (UTF-8) in `refusal`.
std::unique_ptr<Ttree> ReadTree(std::string&& utf8, std::string& refusal);
// The same for a text that the caller keeps, such as a line of --lines.
std::unique_ptr<Ttree> ReadTree(std::string_view utf8, std::string& refusal);
// The same, read into `tree`, whose memory the new tree takes over
// (BuildTree): one small tree after another takes no allocation. False on a
// refusal, `tree` then empty.
bool ReadTreeInto(std::unique_ptr<Ttree>& tree, std::string_view utf8, std::string& refusal);

// The message (UTF-8) that the reader showed on `display` for a UTF-8 text,
// whose quoted character is UTF-8 already.
std::string MessageOfUtf8Text(const KeptMessage& display);

// The message (UTF-8) that refuses a text for the character `refused`:
// "Недопустимый символ: «X».".
std::string RefusalMessage(const RefusedChar& refused);

}  // namespace lab7::cli
