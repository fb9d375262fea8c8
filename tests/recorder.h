// Test doubles for the core's two ports, and the build command's steps on
// top of them.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "text/cp1251.h"
#include "tree/listings.h"
#include "tree/output.h"
#include "tree/reader.h"

namespace lab7::testing {

// Records every line and message, as Windows-1251 bytes.
class Recorder : public LineList, public MessageDisplay {
 public:
  void Clear() override { lines.clear(); }
  void Add(std::string_view line) override { lines.emplace_back(line); }
  void Show(std::string_view text) override { messages.emplace_back(text); }

  std::vector<std::string> lines;
  std::vector<std::string> messages;
};

// Windows-1251 bytes of UTF-8 text; the text must be convertible.
inline std::string Cp(std::string_view utf8) {
  std::string cp1251, refusal;
  if (!EncodeTreeText(utf8, cp1251, refusal)) return "<cannot convert>";
  return cp1251;
}

inline std::vector<std::string> Cp(const std::vector<std::string>& utf8) {
  std::vector<std::string> out;
  for (const auto& s : utf8) out.push_back(Cp(s));
  return out;
}

// What the window does on a click, on Windows-1251 text.
inline Recorder BuildAndList(std::string_view text) {
  Recorder out;
  out.Clear();
  std::unique_ptr<Ttree> tree;
  BuildTree(tree, text, out);
  ListInOrder(tree.get(), out);
  ListPaths(tree.get(), out);
  return out;
}

}  // namespace lab7::testing
