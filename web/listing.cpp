/*
 * Keeps added lines as one stream of bytes, a line break after each, cut into blocks. A block is
 * filled before the next begins, so dividing a byte offset by the block size finds its block.
 * Reads turn line numbers into offsets through starts_, whose last entry is the stream's length.
 */
#include "web/listing.h"

#include <algorithm>

namespace lab7::web {
namespace {

constexpr std::size_t kBlockSize = std::size_t{4} << 20;

}  // namespace

void Listing::Clear() {
  // Swapping with empty temporaries gives the memory back; clear() would keep the capacity.
  std::vector<std::string>().swap(blocks_);
  std::vector<std::uint64_t>().swap(starts_);
  std::string().swap(joined_);
  // Add and size() both need this first entry.
  starts_.push_back(0);
}

void Listing::Add(std::string_view line) {
  const auto put = [this](std::string_view bytes) {
    while (!bytes.empty()) {
      if (blocks_.empty() || blocks_.back().size() == kBlockSize) {
        blocks_.emplace_back().reserve(kBlockSize);
      }
      std::string& block = blocks_.back();
      const std::size_t n = std::min(bytes.size(), kBlockSize - block.size());
      block.append(bytes.substr(0, n));
      bytes.remove_prefix(n);
    }
  };
  put(line);
  put("\n");
  starts_.push_back(starts_.back() + line.size() + 1);
}

std::string_view Listing::Bytes(std::uint64_t from, std::uint64_t to) {
  // A range ending at 4194304 has its last byte at 4194303, so it stays in block 0.
  const std::size_t first = from / kBlockSize, last = to == 0 ? 0 : (to - 1) / kBlockSize;
  // An empty listing has no block to index.
  if (from == to) return {};
  if (first == last) {
    return std::string_view(blocks_[first]).substr(from % kBlockSize, to - from);
  }
  joined_.clear();
  joined_.reserve(to - from);
  for (std::size_t b = first; b <= last; ++b) {
    const std::uint64_t start = std::max<std::uint64_t>(from, b * kBlockSize);
    const std::uint64_t end = std::min<std::uint64_t>(to, (b + 1) * kBlockSize);
    joined_.append(std::string_view(blocks_[b]).substr(start - b * kBlockSize, end - start));
  }
  return joined_;
}

std::string_view Listing::Line(std::size_t i) {
  return Bytes(starts_[i], starts_[i + 1] - 1);
}

std::string_view Listing::Lines(std::size_t first, std::size_t count) {
  first = std::min(first, size());
  // Limiting count first keeps a huge one from overflowing the sum.
  const std::size_t end = first + std::min(count, size() - first);
  return Bytes(starts_[first], starts_[end]);
}

}  // namespace lab7::web
