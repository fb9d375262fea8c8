#include "walk/walk_words.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "tree/listings.h"

namespace lab7 {
namespace {

constexpr std::string_view kOpenQuote = "\xC2\xAB";   // «
constexpr std::string_view kCloseQuote = "\xC2\xBB";  // »
constexpr std::string_view kDrawnMark = "\xE2\x80\xA2";  // •
constexpr std::string_view kArrow = " \xE2\x86\x92 ";    // →

// The node's name as the trace shows it.
ShownText NameOf(const WalkPlayer& player, const NodeNames& names, NodeId node) {
  ShownText shown;
  shown.length = player.log().NameLength(node);
  shown.cut = shown.length > kWholeTextChars;
  shown.marked = player.Marked(node);
  names.AppendName(node, shown.cut ? kCutTextChars : kWholeTextChars, shown.utf8);
  if (shown.cut) shown.utf8.append(kShownEllipsis);
  return shown;
}

// The names of `path`, then `last` if it is a node, joined; only the first
// characters that show are made.
ShownText PathOf(const WalkPlayer& player, const NodeNames& names,
                 const std::vector<NodeId>& path, NodeId last, std::uint64_t length) {
  ShownText shown;
  shown.length = length;
  shown.cut = length > kWholeTextChars;
  const std::size_t room = shown.cut ? kCutTextChars : kWholeTextChars;
  std::size_t chars = 0;
  const std::size_t n = path.size() + (last != kNoNodeId ? 1 : 0);
  for (std::size_t i = 0; i < n && chars < room; ++i) {
    if (i > 0) {
      const std::size_t take = std::min(kPathSeparator.size(), room - chars);
      shown.utf8.append(kPathSeparator.substr(0, take));
      chars += take;
      if (chars == room) break;
    }
    const NodeId node = i < path.size() ? path[i] : last;
    const std::size_t take = std::min<std::uint64_t>(player.log().NameLength(node), room - chars);
    names.AppendName(node, take, shown.utf8);
    chars += take;
  }
  if (shown.cut) shown.utf8.append(kShownEllipsis);
  return shown;
}

ShownText Bare(ShownText shown) {
  shown.marked = false;
  return shown;
}

}  // namespace

std::string MarkedText(const ShownText& shown) {
  return shown.marked ? std::string(kDrawnMark) + shown.utf8 : shown.utf8;
}

std::string QuotedText(const ShownText& shown) {
  std::string out;
  if (shown.marked) out.append(kDrawnMark);
  out.append(kOpenQuote);
  out.append(shown.utf8);
  out.append(kCloseQuote);
  if (shown.cut) out += " (" + GroupedDigits(shown.length) + " characters)";
  return out;
}

std::string GroupedDigits(std::uint64_t n) {
  const std::string digits = std::to_string(n);
  std::string grouped;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
    grouped += digits[i];
  }
  return grouped;
}

std::string ShownName(const WalkPlayer& player, const NodeNames& names, NodeId node) {
  return MarkedText(NameOf(player, names, node));
}

std::string QuotedName(const WalkPlayer& player, const NodeNames& names, NodeId node) {
  return QuotedText(NameOf(player, names, node));
}

std::string ShownPath(const WalkPlayer& player, const NodeNames& names) {
  return PathOf(player, names, player.path(), kNoNodeId, player.PathLength()).utf8;
}

std::string StepWords(const WalkPlayer& player, const NodeNames& names) {
  const auto action = player.action();
  if (!action) return {};
  const NodeId cur = player.cur();
  const auto quoted = [&](NodeId node) { return QuotedName(player, names, node); };
  const auto path = [&] {
    return QuotedText(PathOf(player, names, player.path(), kNoNodeId, player.PathLength()));
  };
  switch (*action) {
    case LoggedStep::kReadName:
      // The name read is the next node's.
      return "read " + QuotedText(Bare(NameOf(player, names, player.made())));
    case LoggedStep::kReadEmpty:
      return "read ()";
    case LoggedStep::kReadBlank:
      return "read a blank token";
    case LoggedStep::kReadEnd:
      return "read the end of the text";
    case LoggedStep::kRootMade:
      return "make the tree, root " + quoted(cur);
    case LoggedStep::kPushed:
      return "push " + quoted(player.stack().back());
    case LoggedStep::kPopped:
      return "pop " + quoted(cur) + " into cur";
    case LoggedStep::kAddedLeft:
      return "add " + quoted(cur) + " left of " + quoted(player.log().Parent(cur));
    case LoggedStep::kAddedRight:
      return "add " + quoted(cur) + " right of " + quoted(player.log().Parent(cur));
    case LoggedStep::kLeftEmpty:
      return "set the left of " + quoted(cur) + " to ()";
    case LoggedStep::kRightEmpty:
      return "set the right of " + quoted(cur) + " to ()";
    case LoggedStep::kMovedToRoot:
      return "cur to the root " + quoted(cur);
    case LoggedStep::kMovedLeft:
      return "cur to the left child " + quoted(cur);
    case LoggedStep::kMovedRight:
      return "cur to the right child " + quoted(cur);
    case LoggedStep::kPathSet:
      return "path " + path();
    case LoggedStep::kMarkSet:
      return "mark " + QuotedText(Bare(NameOf(player, names, cur))) + " visited";
    case LoggedStep::kPathCut:
    case LoggedStep::kPathCutUnmarked:
    case LoggedStep::kPathCutShortened:
    case LoggedStep::kPathCutUnmarkedShortened: {
      const bool shortened = *action == LoggedStep::kPathCutShortened ||
                             *action == LoggedStep::kPathCutUnmarkedShortened;
      // The path before the cut: this one and the node the pop left.
      const NodeId left = shortened ? player.LastOverwritten() : kNoNodeId;
      const std::uint64_t before_length =
          player.PathLength() +
          (shortened ? kPathSeparator.size() + player.log().NameLength(left) : 0);
      std::string words = "CutPath " +
                          QuotedText(PathOf(player, names, player.path(), left, before_length)) +
                          std::string(kArrow) + path();
      if (*action == LoggedStep::kPathCutUnmarked ||
          *action == LoggedStep::kPathCutUnmarkedShortened) {
        words += ", unmarks " + quoted(cur);
      }
      return words;
    }
    case LoggedStep::kLineWritten:
      return "write " + (player.routine() == WalkRoutine::kListInOrder ? quoted(cur) : path());
  }
  return {};
}

}  // namespace lab7
