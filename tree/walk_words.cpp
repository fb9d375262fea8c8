/*
 * Puts the current step of a WalkPlayer into words, as UTF-8 text. StepWords chooses the phrase by
 * the player's action and fills it from the player's state as it stands once the step is done: a
 * pushed node is the back of the stack, an added one is cur. The helpers append to the caller's
 * string and clear nothing, so a phrase is built from left to right. Long paths are shortened in
 * one place, AppendPath, which PathText shares.
 */
#include "tree/walk_words.h"

#include <vector>

namespace lab7 {
namespace {

constexpr std::string_view kOpenQuote = "\xC2\xAB";   // «
constexpr std::string_view kCloseQuote = "\xC2\xBB";  // »
constexpr std::string_view kDrawnMark = "\xE2\x80\xA2";  // •
constexpr std::string_view kArrow = " \xE2\x86\x92 ";    // →
constexpr std::string_view kSeparator = " -> ";
constexpr std::string_view kElided = "\xE2\x80\xA6";     // …

void AppendQuoted(const WalkPlayer& player, const NodeNames& names,
                  NodeId node, std::string& out) {
  // The mark stands outside the quotes, so it cannot be taken for part of the name.
  if (player.Marked(node)) out.append(kDrawnMark);
  out.append(kOpenQuote);
  names.AppendName(node, out);
  out.append(kCloseQuote);
}

// For steps where the mark would mislead or say the same thing twice: a name just read, and the
// marking itself.
void AppendBareQuoted(const NodeNames& names, NodeId node, std::string& out) {
  out.append(kOpenQuote);
  names.AppendName(node, out);
  out.append(kCloseQuote);
}

// The names of `path` and then `last`, if it is a node, joined, the middle
// left out past `most` names.
void AppendPath(const std::vector<NodeId>& path, NodeId last,
                const NodeNames& names, std::size_t most, std::string& out) {
  // With 10 names and `most` 5, head is 3 and tail_from 8: names 0 to 2, the ellipsis, then 8 and
  // 9. When all fit, both equal n and nothing is skipped.
  const std::size_t n = path.size() + (last != kNoNodeId ? 1 : 0);
  const std::size_t head = n > most ? (most + 1) / 2 : n;
  const std::size_t tail_from = n > most ? n - most / 2 : n;
  // After the last name of the head, i jumps straight to the tail.
  for (std::size_t i = 0; i < n; i = i + 1 == head ? tail_from : i + 1) {
    if (i != 0) {
      out.append(kSeparator);
      if (i == tail_from && head != tail_from) {
        out.append(kElided);
        out.append(kSeparator);
      }
    }
    // Index path.size() is reached only when `last` is a node, which then ends the path.
    names.AppendName(i < path.size() ? path[i] : last, out);
  }
}

void AppendQuotedPath(const std::vector<NodeId>& path, NodeId last,
                      const NodeNames& names, std::size_t most,
                      std::string& out) {
  out.append(kOpenQuote);
  AppendPath(path, last, names, most, out);
  out.append(kCloseQuote);
}

}  // namespace

std::string QuotedName(const WalkPlayer& player, const NodeNames& names,
                       NodeId node) {
  std::string out;
  AppendQuoted(player, names, node, out);
  return out;
}

// The same path as in the phrases of StepWords, but without quotes.
std::string PathText(const WalkPlayer& player, const NodeNames& names,
                     std::size_t most_path_names) {
  std::string out;
  AppendPath(player.path(), kNoNodeId, names, most_path_names, out);
  return out;
}

std::string StepWords(const WalkPlayer& player, const NodeNames& names,
                      std::size_t most_path_names) {
  std::string out;
  const auto action = player.action();
  // A player with no current action gives an empty string.
  if (!action) return out;
  const NodeId cur = player.cur();
  const auto quoted = [&](NodeId node) { AppendQuoted(player, names, node, out); };
  // There is no default case: a step without a phrase here would come out as an empty string.
  switch (*action) {
    case LoggedStep::kReadName:
      // The name read is the next node's.
      out = "read ";
      AppendBareQuoted(names, player.made(), out);
      break;
    case LoggedStep::kReadEmpty:
      out = "read ()";
      break;
    case LoggedStep::kReadBlank:
      out = "read a blank token";
      break;
    case LoggedStep::kReadEnd:
      out = "read the end of the text";
      break;
    case LoggedStep::kRootMade:
      out = "make the tree, root ";
      quoted(cur);
      break;
    case LoggedStep::kPushed:
      out = "push ";
      quoted(player.stack().back());
      break;
    case LoggedStep::kPopped:
      out = "pop ";
      quoted(cur);
      out += " into cur";
      break;
    case LoggedStep::kAddedLeft:
    case LoggedStep::kAddedRight:
      out = "add ";
      quoted(cur);
      out += *action == LoggedStep::kAddedLeft ? " left of " : " right of ";
      // cur is already on the new node, so the node it was added to comes from the log.
      quoted(player.log().Parent(cur));
      break;
    case LoggedStep::kLeftEmpty:
    case LoggedStep::kRightEmpty:
      out = *action == LoggedStep::kLeftEmpty ? "set the left of "
                                              : "set the right of ";
      quoted(cur);
      out += " to ()";
      break;
    case LoggedStep::kMovedToRoot:
      out = "cur to the root ";
      quoted(cur);
      break;
    case LoggedStep::kMovedLeft:
    case LoggedStep::kMovedRight:
      out = *action == LoggedStep::kMovedLeft ? "cur to the left child "
                                              : "cur to the right child ";
      quoted(cur);
      break;
    case LoggedStep::kPathSet:
      out = "path ";
      AppendQuotedPath(player.path(), kNoNodeId, names, most_path_names, out);
      break;
    case LoggedStep::kMarkSet:
      out = "mark ";
      AppendBareQuoted(names, cur, out);
      out += " visited";
      break;
    case LoggedStep::kPathCut:
    case LoggedStep::kPathCutUnmarked:
    case LoggedStep::kPathCutShortened:
    case LoggedStep::kPathCutUnmarkedShortened: {
      // The player's path is already cut here. If the cut removed a name, that name is
      // LastOverwritten, and adding it back gives the path before: «a -> b -> c» → «a -> b».
      // Otherwise both sides read the same.
      const bool shortened = *action == LoggedStep::kPathCutShortened ||
                             *action == LoggedStep::kPathCutUnmarkedShortened;
      out = "CutPath ";
      AppendQuotedPath(player.path(), shortened ? player.LastOverwritten() : kNoNodeId,
                       names, most_path_names, out);
      out.append(kArrow);
      AppendQuotedPath(player.path(), kNoNodeId, names, most_path_names, out);
      if (*action == LoggedStep::kPathCutUnmarked ||
          *action == LoggedStep::kPathCutUnmarkedShortened) {
        out += ", unmarks ";
        quoted(cur);
      }
      break;
    }
    case LoggedStep::kLineWritten:
      out = "write ";
      // The in-order listing writes one name a line, the path listing a whole path, shortened here
      // like the others.
      if (player.routine() == WalkRoutine::kListInOrder) {
        quoted(cur);
      } else {
        AppendQuotedPath(player.path(), kNoNodeId, names, most_path_names, out);
      }
      break;
  }
  return out;
}

}  // namespace lab7
