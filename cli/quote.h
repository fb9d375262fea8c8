// How lab7-list's messages quote what the user typed (file names, options,
// numbers), as GNU's tools do in their shell-escape style: the quoted text
// is a shell word that stands for those exact bytes, and no control, bidi
// or other invisible character reaches the terminal raw. A name with ESC in
// it is written 'e'$'\033''[31mred'.
#pragma once

#include <string>
#include <string_view>

namespace lab7::cli {

// `text` in quotes, always: '...' ("..." when it holds a ' and nothing a
// shell reads inside double quotes), with every byte that is not UTF-8 and
// every character without a visible form of its own (controls, format and
// bidi characters, spaces other than U+0020 ...) written as $'\ooo' or
// $'\n'. For the names in a message: 'trees.txt', 'my trees.txt', "it's".
std::string QuotedForMessage(std::string_view text);

// The same as a word to type after a command: bare when it needs no quotes
// (letters, digits and ._/+,:=@%^- , not first a -), else as
// QuotedForMessage gives it.
std::string ShellWord(std::string_view text);

}  // namespace lab7::cli
