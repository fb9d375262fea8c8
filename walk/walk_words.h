// The words a played step is told in, as lab7-list --trace tells them
// (UTF-8), and the texts of its record, for a player's window and the
// tests. A name, path or line of more than 64 characters is shown as its
// first 60 and "…", its length beside it, so the words stay short at any
// size: a path's first names and its length are all they need.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "walk/walk_player.h"

namespace lab7 {

// A name, path or line is shown whole up to kWholeTextChars characters, else
// as its first kCutTextChars and kShownEllipsis.
constexpr std::size_t kWholeTextChars = 64;
constexpr std::size_t kCutTextChars = 60;
inline constexpr std::string_view kShownEllipsis = "\xE2\x80\xA6";  // …

// A name, path or line as the words and records show it: its first
// characters in UTF-8, the ellipsis after them when cut, its whole length in
// characters and whether it bears the visited mark (not counted in it).
struct ShownText {
  std::string utf8;
  bool cut = false;
  std::uint64_t length = 0;
  bool marked = false;
};

// The text as the records give it: a visited mark drawn as • in front.
std::string MarkedText(const ShownText& shown);
// The text as the words quote it: •«text», with " (N characters)" after a
// cut one, or in Russian " (длина N)".
std::string QuotedText(const ShownText& shown, bool russian = false);

// The nodes' names as the words show them.
class NodeNames {
 public:
  virtual ~NodeNames() = default;
  // Appends at most the first `chars` characters of the node's name,
  // without a visited mark, in UTF-8.
  virtual void AppendName(NodeId node, std::size_t chars, std::string& out) const = 0;
};

// The words of the step the player stands on, in English as the trace
// tells them, or in Russian; empty at step 0.
std::string StepWords(const WalkPlayer& player, const NodeNames& names, bool russian = false);

// A node's name as the trace's records give it: a visited mark drawn as •
// in front, cut when long; and as its words quote it: •«name», with
// " (N characters)" after a cut one.
std::string ShownName(const WalkPlayer& player, const NodeNames& names, NodeId node);
std::string QuotedName(const WalkPlayer& player, const NodeNames& names, NodeId node);

// 9998 as "9,998", as the traces give lengths and depths.
std::string GroupedDigits(std::uint64_t n);

// The path as the trace's records give it: the names joined by " -> ",
// cut when long; and its length in characters.
std::string ShownPath(const WalkPlayer& player, const NodeNames& names);

}  // namespace lab7
