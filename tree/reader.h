// The bracket-notation reader: "(" name left right ")", where a subtree is a
// tree of the same form or "()". Only the order of names and "()" matters;
// other closing brackets are dropped, and after the tree only closing
// brackets, spaces and tabs may follow.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "tree/output.h"
#include "tree/tree.h"
#include "tree/walk_observer.h"

namespace lab7 {

// Tokens are Windows-1251 strings. A blank token is the empty string; of the
// others, the first character tells: EndToken, EmptyToken, or else a name.
inline constexpr std::string_view EmptyToken{"\0", 1};  // "()"
inline constexpr std::string_view EndToken{"\1", 1};    // the end of the text

// The reader's refusals, in Windows-1251.
// "Введите дерево!!!"
inline constexpr std::string_view EnterTreeMessage =
    "\xc2\xe2\xe5\xe4\xe8\xf2\xe5 \xe4\xe5\xf0\xe5\xe2\xee!!!";
// "Дерево пустое."
inline constexpr std::string_view EmptyTreeMessage =
    "\xc4\xe5\xf0\xe5\xe2\xee \xef\xf3\xf1\xf2\xee\xe5.";
// "Не указано имя корня."
inline constexpr std::string_view NoRootNameMessage =
    "\xcd\xe5 \xf3\xea\xe0\xe7\xe0\xed\xee \xe8\xec\xff \xea\xee\xf0\xed\xff.";
// "Дерево должно начинаться с «(»."
inline constexpr std::string_view NoOpeningBracketMessage =
    "\xc4\xe5\xf0\xe5\xe2\xee \xe4\xee\xeb\xe6\xed\xee "
    "\xed\xe0\xf7\xe8\xed\xe0\xf2\xfc\xf1\xff \xf1 \xab(\xbb.";
// "Дерево введено не полностью."
inline constexpr std::string_view IncompleteTreeMessage =
    "\xc4\xe5\xf0\xe5\xe2\xee \xe2\xe2\xe5\xe4\xe5\xed\xee \xed\xe5 "
    "\xef\xee\xeb\xed\xee\xf1\xf2\xfc\xfe.";
// "В позиции N ожидалась «(» или «)», а стоит «X».": after "()" the next
// character is passed over, so one that belongs to a name would be lost.
// N counts characters from 1; X is the character, or its code ("U+0009")
// when it has no visible form of its own.
inline constexpr std::string_view PassedOverCharMessagePrefix =
    "\xc2 \xef\xee\xe7\xe8\xf6\xe8\xe8 ";
inline constexpr std::string_view PassedOverCharMessageMiddle =
    " \xee\xe6\xe8\xe4\xe0\xeb\xe0\xf1\xfc \xab(\xbb \xe8\xeb\xe8 \xab)\xbb, "
    "\xe0 \xf1\xf2\xee\xe8\xf2 \xab";
inline constexpr std::string_view PassedOverCharMessageSuffix = "\xbb.";
// "Лишний текст после дерева с позиции N.": the tree is complete, and what
// follows from N on is more than closing brackets, spaces and tabs.
inline constexpr std::string_view TextAfterTreeMessagePrefix =
    "\xcb\xe8\xf8\xed\xe8\xe9 \xf2\xe5\xea\xf1\xf2 \xef\xee\xf1\xeb\xe5 "
    "\xe4\xe5\xf0\xe5\xe2\xe0 \xf1 \xef\xee\xe7\xe8\xf6\xe8\xe8 ";
inline constexpr std::string_view TextAfterTreeMessageSuffix = ".";
// The front ends refuse a character that the reader cannot hold with
// "Недопустимый символ: «X».", X being that character as the text
// converter shows it.
inline constexpr std::string_view InvalidCharMessagePrefix =
    "\xcd\xe5\xe4\xee\xef\xf3\xf1\xf2\xe8\xec\xfb\xe9 "
    "\xf1\xe8\xec\xe2\xee\xeb: \xab";
inline constexpr std::string_view InvalidCharMessageSuffix = "\xbb.";

// A text for the reader: its bytes, and what one character of them is. The
// reader steps from one character to the next, and positions are 1-based
// positions of bytes; the brackets are one byte in either kind of text, so
// the two kinds give the same tree for the same characters.
struct TreeText {
  enum class Units {
    kWindows1251,  // every byte is a character (the window)
    kUtf8,         // a character is a whole UTF-8 sequence (the filter)
  };
  std::string_view bytes;
  Units units = Units::kWindows1251;

  // The length in bytes of the character that begins at position `pos`.
  std::size_t CharLength(std::size_t pos) const {
    if (units == Units::kWindows1251) return 1;
    const auto lead = static_cast<unsigned char>(bytes[pos - 1]);
    return lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  }
};

// Windows-1251 text, as the window gives it.
inline TreeText Windows1251Text(std::string_view bytes) {
  return {bytes, TreeText::Units::kWindows1251};
}
// UTF-8 text, as the filter gives it: well-formed, every character with a
// Windows-1251 code and no control character (CheckTreeText in text/).
// The names are then UTF-8 too; the messages stay Windows-1251.
inline TreeText Utf8Text(std::string_view bytes) {
  return {bytes, TreeText::Units::kUtf8};
}

// Cuts the next token out of S, starting at the 1-based position `pos`, and
// advances `pos` past it. At the end of S, gives EndToken and leaves `pos`.
void GetToken(const TreeText& S, std::size_t& pos, std::string& token);
// The same for Windows-1251 text.
void GetToken(std::string_view S, std::size_t& pos, std::string& token);

// Reads S into a new tree in `tree`. A text that is empty, does not begin
// with "(", begins with "()", has no root name, has a character other than
// a bracket right after a "()", ends before every link is decided, or has
// more than ")", spaces and tabs after the complete tree is refused with one
// message on `display`, and `tree` is left empty. A message that quotes a
// character of S comes through ShowQuoting, the character in S's units.
// A tree already in `tree` goes, and its memory serves the new one: one
// small tree after another then takes no allocation.
void BuildTree(std::unique_ptr<Ttree>& tree, const TreeText& S,
               MessageDisplay& display);
// The same for Windows-1251 text.
void BuildTree(std::unique_ptr<Ttree>& tree, std::string_view S,
               MessageDisplay& display);
// The same for the bytes of `text`, in `units`, which the tree keeps (or
// which go with a refusal): its names are views of them where they can be,
// not copies. `text` is left empty.
void BuildTree(std::unique_ptr<Ttree>& tree, std::string&& text, TreeText::Units units,
               MessageDisplay& display);
// The same, reporting every step to `observer`.
void BuildTree(std::unique_ptr<Ttree>& tree, std::string_view S,
               MessageDisplay& display, WalkObserver& observer);
// The same for a text that the tree keeps, as above.
void BuildTree(std::unique_ptr<Ttree>& tree, std::string&& text, TreeText::Units units,
               MessageDisplay& display, WalkObserver& observer);

}  // namespace lab7
