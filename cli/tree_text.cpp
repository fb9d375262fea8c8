#include "cli/tree_text.h"

#include <algorithm>
#include <utility>

#include "text/cp1251.h"
#include "tree/output.h"
#include "tree/reader.h"

namespace lab7::cli {
namespace {

// Gives a string's memory back, not only its length.
void Release(std::string& text) { std::string().swap(text); }

// Empties the typed text. A large one's memory goes too, so that it is not
// kept while its tree is built; a line's stays for the caller's next line.
void Empty(std::string& typed) {
  constexpr std::size_t kKeptCapacity = 64 * 1024;
  if (typed.capacity() > kKeptCapacity) {
    Release(typed);
  } else {
    typed.clear();
  }
}

}  // namespace

void NamesToUtf8(Ttree& tree) {
  std::string utf8;
  tree.ForEachNode([&utf8](ptree& node) {
    const bool ascii = std::all_of(node.name.begin(), node.name.end(), [](char c) {
      return static_cast<unsigned char>(c) < 0x80;
    });
    if (ascii) return;
    utf8.clear();
    AppendUtf8(node.name, utf8);
    node.name.assign(utf8);
  });
}

std::unique_ptr<Ttree> ReadTree(std::string&& utf8, std::string& refusal) {
  std::unique_ptr<Ttree> tree;
  std::string text;
  RefusedChar refused;
  if (!EncodeTreeText(utf8, text, refused)) {
    refusal = ToUtf8(InvalidCharMessagePrefix) + ShownForm(refused) +
              ToUtf8(InvalidCharMessageSuffix);
    return tree;
  }
  Empty(utf8);
  KeptMessage display;
  BuildTree(tree, text, display);
  Release(text);
  if (tree == nullptr) {
    refusal = ToUtf8(display.text());
    return tree;
  }
  NamesToUtf8(*tree);
  return tree;
}

}  // namespace lab7::cli
