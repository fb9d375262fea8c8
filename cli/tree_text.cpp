#include "cli/tree_text.h"

#include <utility>

#include "text/cp1251.h"
#include "tree/output.h"
#include "tree/reader.h"

namespace lab7::cli {
namespace {

// Gives a string's memory back, not only its length.
void Release(std::string& text) { std::string().swap(text); }

// Empties the typed text. A large one's memory goes too, so that it is not
// kept while its tree is written; a line's stays for the caller's next line.
void Empty(std::string& typed) {
  constexpr std::size_t kKeptCapacity = 64 * 1024;
  if (typed.capacity() > kKeptCapacity) {
    Release(typed);
  } else {
    typed.clear();
  }
}

}  // namespace

std::string RefusalMessage(const RefusedChar& refused) {
  return ToUtf8(InvalidCharMessagePrefix) + ShownForm(refused) +
         ToUtf8(InvalidCharMessageSuffix);
}

std::string MessageOfUtf8Text(const KeptMessage& display) {
  std::string message = ToUtf8(display.before_quoted());
  message += display.quoted();
  AppendUtf8(display.after_quoted(), message);
  return message;
}

bool ReadTreeInto(std::unique_ptr<Ttree>& tree, std::string_view utf8, std::string& refusal) {
  RefusedChar refused;
  if (!CheckTreeText(utf8, refused)) {
    tree.reset();
    refusal = RefusalMessage(refused);
    return false;
  }
  KeptMessage display;
  BuildTree(tree, Utf8Text(utf8), display);
  if (tree == nullptr) refusal = MessageOfUtf8Text(display);
  return tree != nullptr;
}

std::unique_ptr<Ttree> ReadTree(std::string_view utf8, std::string& refusal) {
  std::unique_ptr<Ttree> tree;
  ReadTreeInto(tree, utf8, refusal);
  return tree;
}

std::unique_ptr<Ttree> ReadTree(std::string&& utf8, std::string& refusal) {
  std::unique_ptr<Ttree> tree;
  RefusedChar refused;
  if (!CheckTreeText(utf8, refused)) {
    refusal = RefusalMessage(refused);
    Empty(utf8);
    return tree;
  }
  // The tree keeps the text, and most names are views of it.
  KeptMessage display;
  BuildTree(tree, std::move(utf8), TreeText::Units::kUtf8, display);
  if (tree == nullptr) refusal = MessageOfUtf8Text(display);
  return tree;
}

}  // namespace lab7::cli
