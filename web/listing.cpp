#include "web/listing.h"

#include <algorithm>

namespace lab7::web {

void Listing::Clear() {
  std::string().swap(bytes_);
  std::vector<std::uint64_t>().swap(starts_);
  starts_.push_back(0);
}

void Listing::Add(std::string_view line) {
  bytes_.append(line);
  bytes_.push_back('\n');
  starts_.push_back(bytes_.size());
}

std::string_view Listing::Lines(std::size_t first, std::size_t count) const {
  first = std::min(first, size());
  const std::size_t end = first + std::min(count, size() - first);
  return std::string_view(bytes_).substr(starts_[first], starts_[end] - starts_[first]);
}

}  // namespace lab7::web
