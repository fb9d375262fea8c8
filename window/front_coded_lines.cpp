#include "window/front_coded_lines.h"

#include <algorithm>

namespace {
constexpr std::uint64_t kNone = ~std::uint64_t{0};
}

FrontCodedLines::FrontCodedLines(std::uint64_t max_lines) : max_lines_(max_lines) {
  Clear();
}

void FrontCodedLines::Clear() {
  bytes_.clear();
  bytes_.shrink_to_fit();
  starts_.assign(1, 0);
  shared_.clear();
  shared_.shrink_to_fit();
  chars_before_.assign(1, 0);
  pending_shared_ = 0;
  overflowed_ = false;
  min_tree_.clear();
  min_tree_.shrink_to_fit();
  index_stale_ = true;
}

void FrontCodedLines::NextSharesPrefix(std::size_t length) { pending_shared_ = length; }

void FrontCodedLines::Add(std::string_view line) {
  std::uint64_t shared = pending_shared_;
  pending_shared_ = 0;
  if (LineCount() >= max_lines_) {
    overflowed_ = true;
    return;
  }
  shared = LineCount() == 0 ? 0 : std::min({shared, LineLength(LineCount() - 1),
                                            std::uint64_t{line.size()}});
  bytes_.append(line.substr(shared));
  starts_.push_back(bytes_.size());
  shared_.push_back(shared);
  chars_before_.push_back(chars_before_.back() + line.size());
  index_stale_ = true;
}

std::uint64_t FrontCodedLines::LineAtChar(std::uint64_t offset) const {
  // The last line that begins at or before `offset`; empty lines begin
  // where the next one does, so take the last of equal starts.
  const auto after = std::upper_bound(chars_before_.begin(), chars_before_.end() - 1, offset);
  return static_cast<std::uint64_t>(after - chars_before_.begin()) - 1;
}

void FrontCodedLines::BuildIndex() const {
  if (!index_stale_) return;
  leaves_ = 1;
  while (leaves_ < shared_.size()) leaves_ *= 2;
  min_tree_.assign(2 * leaves_, kNone);
  std::copy(shared_.begin(), shared_.end(), min_tree_.begin() + leaves_);
  for (std::uint64_t i = leaves_ - 1; i > 0; --i) {
    min_tree_[i] = std::min(min_tree_[2 * i], min_tree_[2 * i + 1]);
  }
  index_stale_ = false;
}

std::uint64_t FrontCodedLines::OwnerOf(std::uint64_t line, std::uint64_t at) const {
  if (shared_[line] <= at) return line;
  BuildIndex();
  // Climb from the leaf until a left sibling subtree holds a small enough
  // value, then descend to its rightmost such leaf. Line 0 shares nothing,
  // so there always is one.
  std::uint64_t node = leaves_ + line;
  while (true) {
    if (node % 2 == 1 && min_tree_[node - 1] <= at) {
      node -= 1;
      break;
    }
    node /= 2;
  }
  while (node < leaves_) {
    node = min_tree_[2 * node + 1] <= at ? 2 * node + 1 : 2 * node;
  }
  return node - leaves_;
}

std::uint64_t FrontCodedLines::MinShared(std::uint64_t first, std::uint64_t last) const {
  BuildIndex();
  std::uint64_t least = kNone;
  for (std::uint64_t lo = leaves_ + first + 1, hi = leaves_ + last + 1; lo < hi;
       lo /= 2, hi /= 2) {
    if (lo % 2 == 1) least = std::min(least, min_tree_[lo++]);
    if (hi % 2 == 1) least = std::min(least, min_tree_[--hi]);
  }
  return least;
}

void FrontCodedLines::CopyChars(std::uint64_t line, std::uint64_t from, std::uint64_t to,
                                std::string& out) const {
  to = std::min(to, LineLength(line));
  while (from < to) {
    // Character `from` was written by `owner`, and so are the ones after it
    // up to the end of owner's line or the first later line that shares
    // less.
    const std::uint64_t owner = OwnerOf(line, from);
    const std::uint64_t owner_end = owner == line ? to : std::min(LineLength(owner), MinShared(owner, line));
    const std::uint64_t end = std::min(to, owner_end);
    out.append(bytes_, starts_[owner] + (from - shared_[owner]), end - from);
    from = end;
  }
}
