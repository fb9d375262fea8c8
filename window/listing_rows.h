// The memo's rows without a widget: where each line of the listing wraps at
// a width, which row holds a place, where a column stands in its row, and
// moves by rows across lines. Rows are worked out only for the lines asked
// about and kept for a while, so a listing of any length costs only the
// rows looked at.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "window/front_coded_lines.h"
#include "window/row_wrap.h"

class ListingRows {
 public:
  // Rows kept for lines out of sight before the kept rows start afresh.
  static constexpr std::uint64_t kMaxKeptRows = 1 << 20;

  // The lines to lay out, which outlive the rows' use of them; nullptr for
  // none. Forgets the rows.
  void SetLines(const FrontCodedLines* lines);
  // Rows at most `width` wide, of characters `advances` wide. Forgets the
  // rows.
  void SetMetrics(const CharAdvances& advances, float width);
  // Forgets the rows, after the lines have changed.
  void Forget();

  const CharAdvances& advances() const { return advances_; }
  std::uint64_t LineCount() const { return lines_ == nullptr ? 0 : lines_->LineCount(); }
  // The row starts of `line`: the first is 0.
  const std::vector<std::uint64_t>& Starts(std::uint64_t line) const;
  // Columns [*from, *to) of row `row` of `line`.
  void RowSpan(std::uint64_t line, std::uint64_t row, std::uint64_t* from,
               std::uint64_t* to) const;
  // The row of its line that holds `at`. A place where a wrapped row ends
  // is also where the next one starts: `at_row_end` takes the first of the
  // two (the caret after End).
  std::uint64_t RowOf(ListingPos at, bool at_row_end = false) const;
  // The last row of the listing, as a line and a row of it.
  ListingPos LastRow() const;
  // `row` (a line and a row of it) moved by `rows` rows, stopping at the
  // listing's first and last rows.
  ListingPos MoveRows(ListingPos row, std::int64_t rows) const;

  // How far column `col` of `line` stands from the start of row `row`
  // (which holds it), tabs reaching their stops.
  float XOf(std::uint64_t line, std::uint64_t row, std::uint64_t col) const;
  // The column of row `row` of `line` nearest `x` from the row's start; a
  // wrapped row ends before the next row's first character.
  std::uint64_t ColumnAtX(std::uint64_t line, std::uint64_t row, float x) const;

 private:
  std::string Bytes(std::uint64_t line, std::uint64_t from, std::uint64_t to) const;

  const FrontCodedLines* lines_ = nullptr;
  CharAdvances advances_{};
  float width_ = 8;
  mutable std::unordered_map<std::uint64_t, std::vector<std::uint64_t>> starts_;
  mutable std::uint64_t kept_rows_ = 0;
};
