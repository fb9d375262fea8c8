/*
 * Tells the step a WalkPlayer stands on in words, and gives names and paths in the short form the
 * records use. StepWords finds the action's row in the step table, has SlotText make a ShownText
 * for each slot the row uses, and passes them to FillWords, which quotes them through QuotedText.
 * NameOf and PathOf do the shortening for all of these, so a name is cut the same way wherever it
 * shows. The player is only read, and the texts describe the state after its step.
 */
#include "walk/walk_words.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "tree/listings.h"
#include "walk/walk_steps.h"

namespace lab7 {
namespace {

constexpr std::string_view kOpenQuote = "\xC2\xAB";   // «
constexpr std::string_view kCloseQuote = "\xC2\xBB";  // »
constexpr std::string_view kDrawnMark = "\xE2\x80\xA2";  // •

// The node's name as the trace shows it.
ShownText NameOf(const WalkPlayer& player, const NodeNames& names, NodeId node) {
  ShownText shown;
  shown.length = player.log().NameLength(node);
  // A name of 64 characters is shown whole; one of 65 is cut to 60 and the ellipsis. A cut text
  // thus always drops at least five characters.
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
  // `length` comes from the caller, as the loop stops once the room is full and never sees the
  // rest of a long path. It must count the separators and `last` too, since it decides whether the
  // text is cut.
  ShownText shown;
  shown.length = length;
  shown.cut = length > kWholeTextChars;
  const std::size_t room = shown.cut ? kCutTextChars : kWholeTextChars;
  std::size_t chars = 0;
  const std::size_t n = path.size() + (last != kNoNodeId ? 1 : 0);
  for (std::size_t i = 0; i < n && chars < room; ++i) {
    if (i > 0) {
      // The separator may itself be cut: after a first name of 58 characters in a room of 60, just
      // two of its four characters go in and the loop ends.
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

// For texts that name a node apart from its mark: at a step that sets the mark the player already
// has the node marked, and the words "mark {name} visited" would otherwise show the dot.
ShownText Bare(ShownText shown) {
  shown.marked = false;
  return shown;
}

}  // namespace

std::string MarkedText(const ShownText& shown) {
  return shown.marked ? std::string(kDrawnMark) + shown.utf8 : shown.utf8;
}

std::string QuotedText(const ShownText& shown, bool russian) {
  std::string out;
  if (shown.marked) out.append(kDrawnMark);
  out.append(kOpenQuote);
  out.append(shown.utf8);
  out.append(kCloseQuote);
  if (shown.cut && russian) {
    // Groups of digits part with a no-break space, as Russian writes them.
    std::string length = GroupedDigits(shown.length);
    std::string spaced;
    // The no-break space takes two bytes in UTF-8, so each piece is added as a string and not as a
    // char.
    for (const char c : length) spaced += c == ',' ? std::string("\xC2\xA0") : std::string(1, c);
    out += " (длина " + spaced + ")";
  } else if (shown.cut) {
    out += " (" + GroupedDigits(shown.length) + " characters)";
  }
  return out;
}

std::string GroupedDigits(std::uint64_t n) {
  const std::string digits = std::to_string(n);
  std::string grouped;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in where the digits left are a multiple of three: 1234567 gets one before the 2
    // and one before the 5. The test of i keeps 123 from starting with a comma.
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

namespace {

// The slot's text at the step the player stands on.
ShownText SlotText(const WalkPlayer& player, const NodeNames& names, StepSlot slot) {
  const NodeId cur = player.cur();
  const auto path = [&] {
    return PathOf(player, names, player.path(), kNoNodeId, player.PathLength());
  };
  switch (slot) {
    case StepSlot::kCur:
    case StepSlot::kUnmarks:
      return NameOf(player, names, cur);
    case StepSlot::kName:
      return Bare(NameOf(player, names, cur));
    case StepSlot::kTop:
      // Needs a stack that is not empty. The one row that names {top} is the push, after which the
      // pushed node is there.
      return NameOf(player, names, player.stack().back());
    case StepSlot::kParent:
      return NameOf(player, names, player.log().Parent(cur));
    case StepSlot::kToken:
      // The name read is the next node's.
      return Bare(NameOf(player, names, player.made()));
    case StepSlot::kPath:
    case StepSlot::kAfter:
      return path();
    case StepSlot::kBefore: {
      // This path and, after a shortening cut, the node the pop left.
      const LoggedStep step = *player.action();
      const bool shortened = step == LoggedStep::kPathCutShortened ||
                             step == LoggedStep::kPathCutUnmarkedShortened;
      const NodeId left = shortened ? player.LastOverwritten() : kNoNodeId;
      // The path before the cut was longer by one separator and the lost name: with 6 characters
      // left and a name of 1, it had 6 + 4 + 1 = 11. A cut that did not shorten the path gives the
      // same text before and after.
      const std::uint64_t length =
          player.PathLength() +
          (shortened ? kPathSeparator.size() + player.log().NameLength(left) : 0);
      return PathOf(player, names, player.path(), left, length);
    }
    case StepSlot::kText:
      // ListInOrder writes a node's name on a line, while the other listing writes the whole path.
      return player.routine() == WalkRoutine::kListInOrder ? NameOf(player, names, cur) : path();
  }
  return {};
}

}  // namespace

std::string StepWords(const WalkPlayer& player, const NodeNames& names, bool russian) {
  const auto action = player.action();
  if (!action) return {};
  const StepRow& row = StepRowOf(*action);
  StepTexts texts;
  for (std::size_t i = 0; i < kStepSlotCount; ++i) {
    const auto slot = static_cast<StepSlot>(i);
    // Slots the row does not use must be skipped, not just left out of the words: SlotText would
    // read the top of an empty stack or ask for the parent of a root. Their texts stay empty.
    if (SlotUsed(row, slot)) texts[i] = SlotText(player, names, slot);
  }
  const WordsLanguage language = russian ? WordsLanguage::kRussian : WordsLanguage::kEnglish;
  return FillWords(WordsOf(row, language), texts, language);
}

}  // namespace lab7
