#include "cli/tree_text.h"

#include <future>
#include <system_error>
#include <utility>

#include "text/cp1251.h"
#include "tree/output.h"
#include "tree/pages.h"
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
    GiveFreeHeapBack();
  } else {
    typed.clear();
  }
}

// From this size on, a text is checked beside the reading of its tree.
constexpr std::size_t kCheckBesideRead = std::size_t{1} << 20;

}  // namespace

std::string RefusalMessage(const RefusedChar& refused) {
  return ToUtf8(InvalidCharMessagePrefix) + ShownForm(refused) +
         ToUtf8(InvalidCharMessageSuffix);
}

std::unique_ptr<Ttree> ReadTree(std::string&& utf8, std::string& refusal) {
  std::unique_ptr<Ttree> tree;
  RefusedChar refused;
  KeptMessage display;
  std::future<bool> checked;
  if (utf8.size() >= kCheckBesideRead) {
    // A large text is checked on a second thread while its tree is read:
    // the reader steps safely over any bytes, and the tree of a text that
    // the check refuses is dropped, so the answer is the same either way.
    try {
      checked = std::async(std::launch::async,
                           [&] { return CheckTreeText(utf8, refused); });
    } catch (const std::system_error&) {
      // No thread to be had: the check goes first, as for a small text.
    }
  }
  const bool checked_beside = checked.valid();
  bool valid = checked_beside || CheckTreeText(utf8, refused);
  if (valid) BuildTree(tree, Utf8Text(utf8), display);
  if (checked_beside) valid = checked.get();
  if (!valid) {
    tree.reset();
    refusal = RefusalMessage(refused);
    return tree;
  }
  Empty(utf8);
  if (tree == nullptr) refusal = ToUtf8(display.text());
  return tree;
}

}  // namespace lab7::cli
