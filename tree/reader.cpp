#include "tree/reader.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <cstring>
#include <functional>
#include <string>
#include <utility>

namespace lab7 {
namespace {

// The first `bracket` in [from, end), or end. The C library's search takes
// many bytes a step.
const char* Find(const char* from, const char* end, char bracket) {
  const void* found = std::memchr(from, bracket, static_cast<std::size_t>(end - from));
  return found == nullptr ? end : static_cast<const char*>(found);
}

// The first "(" or ")" in [from, end), or end: one search for both, as most
// names end at a "(" and hold no ")". Where SSE2 is, 16 bytes a step, and
// never a byte past `end`.
const char* FindBracket(const char* from, const char* end) {
#if defined(__SSE2__)
  while (end - from >= 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
    const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(
        _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('(')),
                     _mm_cmpeq_epi8(bytes, _mm_set1_epi8(')')))));
    if (mask != 0) return from + __builtin_ctz(mask);
    from += 16;
  }
#endif
  while (from != end && *from != '(' && *from != ')') ++from;
  return from;
}

// GetToken's steps. The reader's loop takes them in line: a call per token
// costs more than most tokens' scans. The token is EndToken, EmptyToken,
// empty (blank), or a name: a view of S when it has no ")" in it, else cut
// into `room(n)`, room for at most n bytes.
// Returns false when the character passed over is not a bracket, so that it
// would be lost from the name.
template <typename Room>
[[gnu::always_inline]] inline bool CutToken(const TreeText& S, std::size_t& pos,
                                            std::string_view& token, Room&& room) {
  const std::string_view bytes = S.bytes;
  // The character at pos is the last one, or there is none.
  if (bytes.size() <= pos) {
    token = EndToken;
    return true;
  }
  const char passed_over = bytes[pos - 1];
  const std::size_t passed_length =
      static_cast<unsigned char>(passed_over) < 0x80 ? 1 : S.CharLength(pos);
  if (bytes.size() < pos + passed_length) {
    token = EndToken;
    return true;
  }
  // Both characters in one test: whether a "()" comes is the least
  // foreseeable turn of the reader.
  if (std::memcmp(bytes.data() + (pos - 1), "()", 2) == 0) {
    pos += 2;
    token = EmptyToken;
    return true;
  }
  // The character at pos (normally the "(" opening a node) is passed over.
  // The name runs up to the next "(" or the end, less any ")" in it.
  pos += passed_length;
  const char* const end = bytes.data() + bytes.size();
  const char* at = bytes.data() + (pos - 1);
  // Most often a name has no ")" in it and is taken as it stands; a scan
  // that meets only ")", as after "()" mostly, leaves the token blank.
  while (at != end && *at == ')') ++at;
  const char* close = FindBracket(at, end);
  const char* open = close;
  if (close == end || *close == '(') {
    // The name as it stands in S, a bracket before it.
    token = std::string_view(at, static_cast<std::size_t>(open - at));
  } else {
    open = Find(close, end, '(');
    char* const name = room(static_cast<std::size_t>(open - at));
    char* to = name;
    for (;;) {
      std::memcpy(to, at, static_cast<std::size_t>(close - at));
      to += close - at;
      if (close == open) break;
      at = close + 1;  // a ")" is dropped
      close = Find(at, open, ')');
    }
    token = std::string_view(name, static_cast<std::size_t>(to - name));
  }
  // pos stands on the "(" that ended the scan, or on the last byte.
  pos = open == end ? bytes.size()
                    : static_cast<std::size_t>(open - bytes.data()) + 1;
  return passed_over == '(' || passed_over == ')';
}

// The position, counted in characters from 1, of the character at the
// 1-based byte position `pos`.
std::size_t CharPosition(const TreeText& S, std::size_t pos) {
  if (S.units == TreeText::Units::kWindows1251) return pos;
  std::size_t position = 1;
  for (const char c : S.bytes.substr(0, pos - 1)) {
    position += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }
  return position;
}

// The character at `pos` is not a bracket, and the next token would lose it.
void ShowPassedOver(const TreeText& S, std::size_t pos, MessageDisplay& display) {
  std::string before(PassedOverCharMessagePrefix);
  before += std::to_string(CharPosition(S, pos));
  before += PassedOverCharMessageMiddle;
  const std::string_view c = S.bytes.substr(pos - 1, S.CharLength(pos));
  // TAB, the no-break space and the soft hyphen have no visible form; their
  // codes are their Windows-1251 bytes.
  const bool utf8 = S.units == TreeText::Units::kUtf8;
  const char* const code = c == "\t"                              ? "U+0009"
                           : c == (utf8 ? "\xC2\xA0" : "\xA0") ? "U+00A0"
                           : c == (utf8 ? "\xC2\xAD" : "\xAD") ? "U+00AD"
                                                                : nullptr;
  if (code != nullptr) {
    before += code;
    before += PassedOverCharMessageSuffix;
    display.Show(before);
  } else {
    display.ShowQuoting(before, c, PassedOverCharMessageSuffix);
  }
}

// CheckRest's message: the rest of S from the 0-based `extra` on is more
// than closing brackets, spaces and tabs.
void ShowTextAfterTree(const TreeText& S, std::size_t extra, MessageDisplay& display) {
  std::string message(TextAfterTreeMessagePrefix);
  message += std::to_string(CharPosition(S, extra + 1));
  message += TextAfterTreeMessageSuffix;
  display.Show(message);
}

// Whether what follows the complete tree, from the 1-based byte position
// `pos` on, holds only closing brackets, spaces and tabs; if not, shows
// where the rest begins. Inline in the reader, once a tree: it mostly finds
// a ")" or two, for which a loop of its own is faster than
// find_first_not_of's search of its set for each byte.
[[gnu::always_inline]] inline bool CheckRest(const TreeText& S, std::size_t pos,
                                             MessageDisplay& display) {
  std::size_t extra = pos - 1;
  while (extra < S.bytes.size() &&
         (S.bytes[extra] == ')' || S.bytes[extra] == ' ' || S.bytes[extra] == '\t')) {
    ++extra;
  }
  if (extra >= S.bytes.size()) return true;
  ShowTextAfterTree(S, extra, display);
  return false;
}

}  // namespace

void GetToken(const TreeText& S, std::size_t& pos, std::string& token) {
  std::string_view cut;
  CutToken(S, pos, cut, [&token](std::size_t size) {
    token.resize(size);
    return token.data();
  });
  if (cut.data() == token.data()) {
    token.resize(cut.size());
  } else {
    token.assign(cut);
  }
}

void GetToken(std::string_view S, std::size_t& pos, std::string& token) {
  GetToken(Windows1251Text(S), pos, token);
}

namespace {

// A text up to this long is copied into the tree whole, its names views of
// the copy; a longer one's names are copied one by one, so that the tree
// does not hold its brackets too.
constexpr std::size_t kCopiedTextBytes = std::size_t{64} << 10;

// The one reader, compiled for each kind of observer. S is its own copy, so
// that what the token's writes might touch, S is known not to be; it is
// given in its parts, in registers, since a copy of the caller's TreeText
// through memory waits for the stores that have just made it.
// With `text`, S is its bytes, which the tree keeps.
template <typename Observer>
void BuildTreeWatched(std::unique_ptr<Ttree>& tree, std::string_view bytes,
                      TreeText::Units units, MessageDisplay& display, Observer& observer,
                      std::string* text = nullptr) {
  TreeText S{bytes, units};
  // The tree given, if any, lends its memory to the new one.
  std::unique_ptr<Ttree> built = std::move(tree);
  // The tree as a watcher sees it: none until the root is made.
  Ttree* shown = nullptr;
  // Every node on the stack has an undecided right link; the top one is the
  // node whose first undecided link the next token decides.
  TStack stack;
  const auto step = [&](WalkAction action, std::string_view text = {}) {
    observer.Step(WalkRoutine::kBuildTree, action, shown, stack, text);
  };
  if (S.bytes.empty()) {
    display.Show(EnterTreeMessage);
    return;
  }
  // GetToken passes over the character before a name, which is meant to be
  // the "(" of its node: any other first character would be lost unseen.
  if (S.bytes.front() != '(') {
    display.Show(NoOpeningBracketMessage);
    return;
  }
  if (built == nullptr) {
    built = std::make_unique<Ttree>();
  } else {
    built->Clear();
  }
  if (text != nullptr) {
    S.bytes = built->KeepText(std::move(*text));
  }
  // A short text is copied into the tree, but read where it is: the copy's
  // bytes, just written, would keep the reader waiting for them. A name
  // read as it stands in the text is then the same bytes of the copy.
  const char* const copied =
      text == nullptr && S.bytes.size() <= kCopiedTextBytes ? built->KeepCopy(S.bytes).data()
                                                            : nullptr;
  const auto in_tree = [&](std::string_view name) {
    const std::less<const char*> before;
    if (copied == nullptr || before(name.data(), S.bytes.data()) ||
        before(S.bytes.data() + S.bytes.size(), name.data() + name.size())) {
      return name;
    }
    return std::string_view(copied + (name.data() - S.bytes.data()), name.size());
  };
  std::size_t pos = 1;
  // A name is cut where the tree keeps it: the node made of it takes it as
  // it stands.
  std::string_view token;
  const auto room = [&built](std::size_t size) { return built->NameRoom(size); };
  // Cuts the next token; false, with the message shown, when it would lose
  // the character it passes over.
  const auto read = [&] {
    const std::size_t from = pos;
    if (!CutToken(S, pos, token, room)) {
      ShowPassedOver(S, from, display);
      return false;
    }
    observer.TokenCut(from, pos);
    step(WalkAction::kTokenRead, token);
    return true;
  };
  read();  // the text begins with "("
  if (token.empty()) {
    display.Show(NoRootNameMessage);
    return;
  }
  if (token.front() == EmptyToken[0]) {
    display.Show(EmptyTreeMessage);
    return;
  }
  if (token.front() == EndToken[0]) {
    display.Show(IncompleteTreeMessage);
    return;
  }

  built->MakeRoot(in_tree(token));
  shown = built.get();
  step(WalkAction::kRootMade);
  stack.Push(built->cur);
  step(WalkAction::kPushed);
  while (stack.NotEmpty()) {
    do {
      if (!read()) return;
    } while (token.empty());
    if (token.front() == EndToken[0]) {
      display.Show(IncompleteTreeMessage);
      return;
    }
    const bool empty = token.front() == EmptyToken[0];
    built->cur = stack.Pop();
    step(WalkAction::kPopped);
    if (built->HasLeft()) {
      if (empty) {
        built->cur->right = EmptyLink;
        step(WalkAction::kRightEmpty);
      } else {
        built->AddRight(in_tree(token));
        step(WalkAction::kAddedRight);
        stack.Push(built->cur);
        step(WalkAction::kPushed);
      }
    } else {
      stack.Push(built->cur);
      step(WalkAction::kPushed);
      if (empty) {
        built->cur->left = EmptyLink;
        step(WalkAction::kLeftEmpty);
      } else {
        built->AddLeft(in_tree(token));
        step(WalkAction::kAddedLeft);
        stack.Push(built->cur);
        step(WalkAction::kPushed);
      }
    }
  }
  if (!CheckRest(S, pos, display)) return;
  tree = std::move(built);
}

}  // namespace

void BuildTree(std::unique_ptr<Ttree>& tree, const TreeText& S,
               MessageDisplay& display) {
  NoWalkObserver none;
  BuildTreeWatched(tree, S.bytes, S.units, display, none);
}

void BuildTree(std::unique_ptr<Ttree>& tree, std::string_view S,
               MessageDisplay& display) {
  BuildTree(tree, Windows1251Text(S), display);
}

void BuildTree(std::unique_ptr<Ttree>& tree, std::string&& text, TreeText::Units units,
               MessageDisplay& display) {
  NoWalkObserver none;
  BuildTreeWatched(tree, text, units, display, none, &text);
  text.clear();
}

void BuildTree(std::unique_ptr<Ttree>& tree, std::string_view S,
               MessageDisplay& display, WalkObserver& observer) {
  BuildTreeWatched(tree, S, TreeText::Units::kWindows1251, display, observer);
}

void BuildTree(std::unique_ptr<Ttree>& tree, std::string&& text, TreeText::Units units,
               MessageDisplay& display, WalkObserver& observer) {
  BuildTreeWatched(tree, text, units, display, observer, &text);
  text.clear();
}

}  // namespace lab7
