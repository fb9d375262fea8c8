// Feeds arbitrary bytes to the reader and, after a build, to every listing,
// also watched step by step and traced as lab7-list --trace does, and checks
// what must hold for any text. Also checks that the text conversion either
// refuses or goes there and back exactly, and that the reader gives the same
// tree from UTF-8 as from Windows-1251.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include "cli/tree_text.h"
#include "testing/reading_checks.h"
#include "testing/recorder.h"
#include "testing/trace_checks.h"
#include "text/cp1251.h"
#include "tree/build.h"
#include "picture/dot.h"
#include "tree/listings.h"

namespace {

void Require(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
  }
}

// The tree's shape, found by a walk of our own: node count, empty links, and
// the root-to-leaf paths in left-to-right order.
struct Expected {
  std::size_t nodes = 0;
  std::size_t empty_links = 0;
  std::vector<std::string> paths;
};

Expected Survey(const lab7::Ttree& tree) {
  Expected e;
  struct Frame {
    const lab7::ptree* node;
    std::size_t path_length;  // of the parent's path
  };
  std::vector<Frame> todo{{tree.root, 0}};
  std::string path;
  while (!todo.empty()) {
    const Frame f = todo.back();
    todo.pop_back();
    ++e.nodes;
    path.resize(f.path_length);
    if (f.path_length > 0) path += " -> ";
    path += f.node->name;
    Require(f.node->left != nullptr && f.node->right != nullptr,
            "a built tree has no undecided link");
    const bool leaf = !lab7::IsChild(f.node->left) && !lab7::IsChild(f.node->right);
    e.empty_links += (f.node->left == lab7::EmptyLink) +
                     (f.node->right == lab7::EmptyLink);
    if (leaf) e.paths.push_back(path);
    for (const lab7::ptree* child : {f.node->right, f.node->left}) {
      if (lab7::IsChild(child)) todo.push_back({child, path.size()});
    }
  }
  return e;
}

// The text converter either gives back exactly what went in, or refuses the
// first character that cannot go, and names it as it stood.
void CheckConversion(std::string_view bytes) {
  std::string cp1251;
  lab7::RefusedChar refused;
  if (lab7::EncodeTreeText(bytes, cp1251, refused)) {
    Require(lab7::ToUtf8(cp1251) == bytes, "accepted text goes round trip");
    return;
  }
  Require(refused.offset < bytes.size() && !refused.bytes.empty() &&
              bytes.substr(refused.offset, refused.bytes.size()) == refused.bytes,
          "the refused character stands where it is said to");
  std::string before;
  lab7::RefusedChar again;
  Require(lab7::EncodeTreeText(bytes.substr(0, refused.offset), before, again),
          "everything before the refused character converts");
  Require(!lab7::EncodeTreeText(refused.bytes, before, again) &&
              again.offset == 0 && again.code == refused.code,
          "the refused character is refused on its own too");
  const std::string shown = lab7::ShownForm(refused);
  Require(!shown.empty() && (shown == refused.bytes || shown.starts_with("U+") ||
                             (!refused.code && shown == "\xEF\xBF\xBD")),
          "a refused character is shown as itself, by its code, or as U+FFFD");
}

// The same node for node, links alike and names alike once `cp1251`'s are
// in UTF-8.
bool SameTree(const lab7::Ttree& utf8, const lab7::Ttree& cp1251) {
  std::vector<std::pair<const lab7::ptree*, const lab7::ptree*>> todo{
      {utf8.root, cp1251.root}};
  while (!todo.empty()) {
    const auto [u, c] = todo.back();
    todo.pop_back();
    if (u->name != lab7::ToUtf8(c->name)) return false;
    for (const auto& [a, b] : {std::pair{u->left, c->left}, std::pair{u->right, c->right}}) {
      if (lab7::IsChild(a) != lab7::IsChild(b)) return false;
      if (lab7::IsChild(a)) {
        todo.push_back({a, b});
      } else if (a != b) {
        return false;  // one undecided, the other EmptyLink
      }
    }
  }
  return true;
}

// The filter reads UTF-8 as it is, a whole character a step, where the
// window reads the Windows-1251 bytes of the same text. The converter's
// check answers as its conversion does, and for every text that it accepts
// both readers give the same tree or the same message.
void CheckUtf8Reading(std::string_view utf8) {
  std::string cp1251;
  lab7::RefusedChar refused, checked;
  const bool converts = lab7::EncodeTreeText(utf8, cp1251, refused);
  Require(lab7::CheckTreeText(utf8, checked) == converts,
          "the check accepts what the conversion accepts");
  if (!converts) {
    Require(checked.offset == refused.offset && checked.bytes == refused.bytes,
            "the check refuses the character that the conversion refuses");
    return;
  }
  lab7::KeptMessage read_utf8, read_cp1251;
  std::unique_ptr<lab7::Ttree> from_utf8, from_cp1251;
  lab7::BuildTree(from_utf8, lab7::Utf8Text(utf8), read_utf8);
  lab7::BuildTree(from_cp1251, cp1251, read_cp1251);
  Require(read_utf8.count() == read_cp1251.count() &&
              lab7::cli::MessageOfUtf8Text(read_utf8) == lab7::ToUtf8(read_cp1251.text()),
          "both readers show the same message");
  Require((from_utf8 == nullptr) == (from_cp1251 == nullptr),
          "both readers build, or neither does");
  Require(from_utf8 == nullptr || SameTree(*from_utf8, *from_cp1251),
          "both readers build the same tree");
  Require(lab7::testing::CheckNothingLost(lab7::Utf8Text(utf8), from_utf8.get(),
                                          lab7::cli::MessageOfUtf8Text(read_utf8))
              .empty(),
          "nothing of the text is lost without a word");
}

// The same bytes read as code points of three bytes each, from every plane
// (the tag characters U+E0000 to U+E007F among them), in UTF-8.
std::string CodePointsOf(std::string_view bytes) {
  std::string utf8;
  for (std::size_t i = 0; i + 3 <= bytes.size(); i += 3) {
    UChar32 c = static_cast<unsigned char>(bytes[i]) |
                static_cast<unsigned char>(bytes[i + 1]) << 8 |
                static_cast<unsigned char>(bytes[i + 2]) << 16;
    c %= 0x110000;
    if (U_IS_SURROGATE(c)) continue;
    char encoded[U8_MAX_LENGTH];
    std::int32_t length = 0;
    U8_APPEND_UNSAFE(encoded, length, c);
    utf8.append(encoded, static_cast<std::size_t>(length));
  }
  return utf8;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  CheckConversion(text);
  CheckConversion(CodePointsOf(text));
  CheckUtf8Reading(text);
  CheckUtf8Reading(CodePointsOf(text));
  // The bytes as Windows-1251: nearly always a text that every character of
  // converts, with characters of two and three UTF-8 bytes.
  CheckUtf8Reading(lab7::ToUtf8(text));
  // The bytes as the core's text, and as the filter's UTF-8.
  Require(lab7::testing::CheckWalkSteps(text).empty(), "the walks' steps hold");
  // The trace costs ten times the rest: one text in four, the same ones on
  // every run, at a limit from none to past the steps of most texts.
  const std::size_t hash = std::hash<std::string_view>{}(text);
  if (hash % 4 == 0) {
    const std::uint64_t max_steps = hash / 4 % (4 * size + 2);
    Require(lab7::testing::CheckTraceOfText(text, max_steps).empty(),
            "the trace holds");
  }

  lab7::KeptMessage display;
  lab7::testing::Recorder out, dot;
  std::unique_ptr<lab7::Ttree> tree;
  lab7::BuildTree(tree, text, display);
  Require(lab7::testing::CheckNothingLost(lab7::Windows1251Text(text), tree.get(),
                                          lab7::ToUtf8(display.text()))
              .empty(),
          "nothing of the text is lost without a word");
  if (tree == nullptr) {
    Require(display.count() == 1, "a refusal shows exactly one message");
    lab7::ListInOrderThenPaths(nullptr, out);
    Require(out.lines.empty(), "no tree, no listing");
    lab7::ListDot(nullptr, dot);
    Require(dot.lines.empty(), "no tree, no graph");
    return 0;
  }
  Require(display.count() == 0, "a build shows no message");
  const Expected expected = Survey(*tree);
  const std::string root(tree->root->name);
  lab7::ListDot(tree.get(), dot);
  Require(dot.lines.size() == 3 + 3 * expected.nodes + expected.empty_links + 1,
          "the graph has every node, edge and empty subtree");

  lab7::ListInOrderThenPaths(std::move(tree), out);
  Require(out.lines.size() == expected.nodes + expected.paths.size(),
          "one in-order line per node, then one path per leaf");
  const std::vector<std::string> paths(
      out.lines.begin() + static_cast<std::ptrdiff_t>(expected.nodes),
      out.lines.end());
  for (const std::string& line : paths) {
    Require(line.starts_with(root), "a path starts with the root's name");
  }
  Require(paths == expected.paths,
          "each path names exactly the nodes from the root to its leaf");
  return 0;
}
