#include "testing/reading_checks.h"

#include <cstdlib>
#include <memory>
#include <vector>

#include "text/cp1251.h"
#include "tree/output.h"

namespace lab7::testing {
namespace {

// The number that follows `prefix` in `message`, or 0 when the message does
// not begin so.
std::size_t PositionAfter(std::string_view message, std::string_view prefix) {
  const std::string start = ToUtf8(prefix);
  if (!message.starts_with(start)) return 0;
  return std::strtoull(std::string(message.substr(start.size())).c_str(), nullptr, 10);
}

// The byte offset of the character at the 1-based position `position`, or
// npos past the end.
std::size_t OffsetOf(const TreeText& text, std::size_t position) {
  std::size_t offset = 0;
  for (std::size_t at = 1; at < position && offset < text.bytes.size(); ++at) {
    offset += text.CharLength(offset + 1);
  }
  return offset < text.bytes.size() ? offset : std::string_view::npos;
}

std::string PreorderNames(const Ttree& tree) {
  std::string names;
  std::vector<const ptree*> todo{tree.root};
  while (!todo.empty()) {
    const ptree* p = todo.back();
    todo.pop_back();
    names += p->name;
    for (const ptree* child : {p->right, p->left}) {
      if (IsChild(child)) todo.push_back(child);
    }
  }
  return names;
}

}  // namespace

std::string CheckNothingLost(const TreeText& text, const Ttree* tree,
                             std::string_view message) {
  const std::string_view bytes = text.bytes;
  // A name that begins with code 0 or 1 is taken for the token of "()" or
  // of the end: the front ends refuse both codes before the reader.
  if (bytes.find_first_of(std::string_view("\0\1", 2)) != std::string_view::npos) return "";
  if (tree != nullptr) {
    const std::size_t last = bytes.rfind("()");
    if (last == std::string_view::npos) return "a tree without a \"()\"";
    if (bytes.find_first_not_of(") \t", last + 2) != std::string_view::npos) {
      return "more than \")\", spaces and tabs after the tree, unrefused";
    }
    std::string kept;
    for (const char c : bytes.substr(0, last + 2)) {
      if (c != '(' && c != ')') kept += c;
    }
    if (PreorderNames(*tree) != kept) return "a character of the text is not in a name";
    return "";
  }
  if (const std::size_t n = PositionAfter(message, PassedOverCharMessagePrefix); n > 0) {
    const std::size_t at = OffsetOf(text, n);
    if (at == std::string_view::npos || at < 2 || bytes.substr(at - 2, 2) != "()" ||
        bytes[at] == '(' || bytes[at] == ')') {
      return "the passed-over character is not where the message says";
    }
  }
  if (const std::size_t n = PositionAfter(message, TextAfterTreeMessagePrefix); n > 0) {
    const std::size_t at = OffsetOf(text, n);
    if (at == std::string_view::npos || bytes[at] == ')' || bytes[at] == ' ' ||
        bytes[at] == '\t') {
      return "the text after the tree does not begin where the message says";
    }
    KeptMessage display;
    std::unique_ptr<Ttree> before;
    BuildTree(before, TreeText{bytes.substr(0, at), text.units}, display);
    if (before == nullptr) return "the text before the extra text is not a tree";
  }
  return "";
}

}  // namespace lab7::testing
