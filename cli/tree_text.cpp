#include "cli/tree_text.h"

#include <algorithm>

#include "text/cp1251.h"
#include "tree/build.h"
#include "tree/reader.h"

namespace lab7::cli {
namespace {

// Keeps the one message a refusal shows, in UTF-8.
class KeptMessage : public MessageDisplay {
 public:
  explicit KeptMessage(std::string& kept) : kept_(kept) {}
  void Show(std::string_view text) override {
    kept_.clear();
    AppendUtf8(text, kept_);
  }

 private:
  std::string& kept_;
};

// Gives a string's memory back, not only its length.
void Release(std::string* text) {
  if (text != nullptr) std::string().swap(*text);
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

std::unique_ptr<Ttree> ReadTree(std::string_view utf8, std::string& refusal,
                                std::string* utf8_owner) {
  std::unique_ptr<Ttree> tree;
  std::string text;
  if (!EncodeTreeText(utf8, text, refusal)) return tree;
  Release(utf8_owner);
  KeptMessage display(refusal);
  BuildTree(tree, text, display);
  Release(&text);
  if (tree != nullptr) NamesToUtf8(*tree);
  return tree;
}

bool ListTree(std::string_view utf8, LineList& lines, std::string& refusal,
              std::string* utf8_owner) {
  std::string text;
  if (!EncodeTreeText(utf8, text, refusal)) return false;
  Release(utf8_owner);
  KeptMessage display(refusal);
  bool built = false;
  BuildAndList(text, lines, display, [&](Ttree& tree) {
    Release(&text);  // read only while the tree was built
    NamesToUtf8(tree);
    return built = true;
  });
  return built;
}

}  // namespace lab7::cli
