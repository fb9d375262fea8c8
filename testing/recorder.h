// A test double for the core's line list, and the build command run on it.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tree/build.h"
#include "tree/output.h"

namespace lab7::testing {

// Records every line, as Windows-1251 bytes.
class Recorder : public LineList {
 public:
  void Clear() override { lines.clear(); }
  void Add(std::string_view line) override { lines.emplace_back(line); }

  std::vector<std::string> lines;
};

// What the build command gives for one text.
struct Listing {
  std::vector<std::string> lines;
  KeptMessage message;
};

// The build command on Windows-1251 text, in the front ends' two steps.
inline Listing ListingOf(std::string_view text) {
  Listing out;
  std::unique_ptr<Ttree> tree;
  BuildTree(tree, text, out.message);
  Recorder lines;
  ListInOrderThenPaths(std::move(tree), lines);
  out.lines = std::move(lines.lines);
  return out;
}

}  // namespace lab7::testing
