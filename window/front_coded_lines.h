// The memo's lines, kept compactly. Path lines repeat most of the line
// before them, so each line is kept as the length it shares with the line
// before plus the rest of its bytes; an index over the shared lengths finds
// which earlier line wrote any character. Memory grows with the bytes that
// are new in each line, not with the listing's length.
#pragma once

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tree/output.h"

// A place in the listing: a line and a character of it (0-based).
struct ListingPos {
  std::uint64_t line = 0;
  std::uint64_t col = 0;
  friend bool operator==(const ListingPos&, const ListingPos&) = default;
  friend auto operator<=>(const ListingPos&, const ListingPos&) = default;
};

class FrontCodedLines : public lab7::LineList {
 public:
  // Keeps at most `max_lines` lines; Add past that keeps nothing and sets
  // overflowed().
  explicit FrontCodedLines(std::uint64_t max_lines = kMaxLines);
  FrontCodedLines(const FrontCodedLines&) = delete;
  FrontCodedLines& operator=(const FrontCodedLines&) = delete;

  // What the view's scroll bar and its line numbers can address.
  static constexpr std::uint64_t kMaxLines = 2'147'483'647;

  void Clear() override;
  void Add(std::string_view line) override;
  // Uses the hint: the next line's first `length` bytes equal the last
  // line's (clamped to both lines' lengths).
  void NextSharesPrefix(std::size_t length) override;

  std::uint64_t LineCount() const { return starts_.size() - 1; }
  std::uint64_t LineLength(std::uint64_t line) const {
    return chars_before_[line + 1] - chars_before_[line];
  }
  // The characters of all lines before `line`, line breaks not counted.
  std::uint64_t CharsBefore(std::uint64_t line) const { return chars_before_[line]; }
  std::uint64_t TotalChars() const { return chars_before_.back(); }
  // The line that holds character `offset` of the whole listing, counted
  // without line breaks (the last line for offsets past the end).
  std::uint64_t LineAtChar(std::uint64_t offset) const;
  // True once an Add was refused for the line limit.
  bool overflowed() const { return overflowed_; }

  // Appends bytes [from, to) of `line` to `out`; `to` is clamped to the
  // line's length.
  void CopyChars(std::uint64_t line, std::uint64_t from, std::uint64_t to,
                 std::string& out) const;

 private:
  // The last line at or before `line` whose shared length is at most `at`:
  // the line that wrote character `at` of `line`.
  std::uint64_t OwnerOf(std::uint64_t line, std::uint64_t at) const;
  // The least shared length of lines (first, last], or ~0 when empty.
  std::uint64_t MinShared(std::uint64_t first, std::uint64_t last) const;
  void BuildIndex() const;

  std::uint64_t max_lines_;
  std::string bytes_;                       // the new bytes of every line
  std::vector<std::uint64_t> starts_;       // line i's bytes begin at starts_[i]
  std::vector<std::uint64_t> shared_;       // what line i shares with line i-1
  std::vector<std::uint64_t> chars_before_;
  std::uint64_t pending_shared_ = 0;
  bool overflowed_ = false;
  // A tree of minima over shared_, built when first needed after an Add.
  mutable std::vector<std::uint64_t> min_tree_;
  mutable std::uint64_t leaves_ = 0;
  mutable bool index_stale_ = true;
};
