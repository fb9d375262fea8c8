// The page's listing: the lines of the last build, in UTF-8, kept as one
// block of bytes with each line's start, so that the memo can ask for the
// few rows in sight of a listing of any length.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tree/output.h"

namespace lab7::web {

class Listing : public LineList {
 public:
  Listing() { Clear(); }
  Listing(const Listing&) = delete;
  Listing& operator=(const Listing&) = delete;

  void Clear() override;
  void Add(std::string_view line) override;

  std::size_t size() const { return starts_.size() - 1; }
  // Line `i` (< size()), without its line break.
  std::string_view Line(std::size_t i) const {
    return std::string_view(bytes_).substr(starts_[i], starts_[i + 1] - starts_[i] - 1);
  }
  // Lines [first, first + count) of the listing, each with its line break,
  // as lab7-list writes them; fewer where the listing ends.
  std::string_view Lines(std::size_t first, std::size_t count) const;

 private:
  std::string bytes_;                 // every line with its line break
  std::vector<std::uint64_t> starts_;  // size() + 1 entries
};

}  // namespace lab7::web
