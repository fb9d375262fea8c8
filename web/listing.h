// The page's listing: the lines of the last build, in UTF-8, kept in blocks
// of bytes with each line's start, so that the memo can ask for the few rows
// in sight of a listing of any length. Blocks, not one growing string: a
// 10^6-node tree's 144 MB listing would be copied at every doubling.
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
  // Line `i` (< size()), without its line break; valid until the next call.
  std::string_view Line(std::size_t i);
  // Lines [first, first + count) of the listing, each with its line break,
  // as lab7-list writes them; fewer where the listing ends. Valid until the
  // next call.
  std::string_view Lines(std::size_t first, std::size_t count);

 private:
  // The listing's bytes [from, to): a view into a block, or a copy of them
  // where they cross from one block to the next.
  std::string_view Bytes(std::uint64_t from, std::uint64_t to);

  std::vector<std::string> blocks_;    // each of kBlockSize bytes but the last
  std::vector<std::uint64_t> starts_;  // size() + 1 entries
  std::string joined_;                 // bytes that cross blocks, as asked for
};

}  // namespace lab7::web
