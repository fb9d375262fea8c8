// Test doubles for the core's two ports, and the build command run on them.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "text/cp1251.h"
#include "tree/build.h"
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

// The lines and messages of the build command on Windows-1251 text.
inline Recorder ListingOf(std::string_view text) {
  Recorder out;
  BuildAndList(text, out, out);
  return out;
}

}  // namespace lab7::testing
