/*
 * Works out where lines wrap and answers questions about rows from that. Starts wraps a line when
 * it is first asked about and keeps the result, on which RowSpan, RowOf, MoveRows, XOf and
 * ColumnAtX build. A ListingPos holds a line and a column in RowOf, but a line and a row in
 * LastRow and MoveRows. Lines must be set before a line is asked about, as lines_ is not checked
 * there.
 */
#include "window/listing_rows.h"

#include <algorithm>

void ListingRows::SetLines(const FrontCodedLines* lines) {
  lines_ = lines;
  Forget();
}

void ListingRows::SetMetrics(const CharAdvances& advances, float width) {
  advances_ = advances;
  width_ = width;
  Forget();
}

void ListingRows::Forget() {
  starts_.clear();
  kept_rows_ = 0;
}

std::string ListingRows::Bytes(std::uint64_t line, std::uint64_t from, std::uint64_t to) const {
  std::string bytes;
  lines_->CopyChars(line, from, to, bytes);
  return bytes;
}

const std::vector<std::uint64_t>& ListingRows::Starts(std::uint64_t line) const {
  auto found = starts_.find(line);
  if (found != starts_.end()) return found->second;
  // Clearing ends the life of references handed out before, so a caller must not hold one across a
  // call for another line.
  if (kept_rows_ > kMaxKeptRows) {
    starts_.clear();
    kept_rows_ = 0;
  }
  std::vector<std::uint64_t>& starts = starts_[line];
  WrapRows(Bytes(line, 0, lines_->LineLength(line)), advances_, width_, starts);
  kept_rows_ += starts.size();
  return starts;
}

void ListingRows::RowSpan(std::uint64_t line, std::uint64_t row, std::uint64_t* from,
                          std::uint64_t* to) const {
  const auto& starts = Starts(line);
  *from = starts[row];
  *to = row + 1 < starts.size() ? starts[row + 1] : lines_->LineLength(line);
}

// With starts 0, 80, 160 and column 80, upper_bound finds 160 at index 2, so the row is 1;
// at_row_end makes it 0.
std::uint64_t ListingRows::RowOf(ListingPos at, bool at_row_end) const {
  const auto& starts = Starts(at.line);
  std::uint64_t row =
      static_cast<std::uint64_t>(std::upper_bound(starts.begin(), starts.end(), at.col) -
                                 starts.begin()) - 1;
  if (at_row_end && row > 0 && starts[row] == at.col) --row;
  return row;
}

ListingPos ListingRows::LastRow() const {
  if (LineCount() == 0) return {};
  return {LineCount() - 1, Starts(LineCount() - 1).size() - 1};
}

ListingPos ListingRows::MoveRows(ListingPos at, std::int64_t rows) const {
  if (LineCount() == 0) return {};
  while (rows > 0) {
    const std::uint64_t count = Starts(at.line).size();
    const std::uint64_t room = count - 1 - at.col;
    if (static_cast<std::uint64_t>(rows) <= room) {
      at.col += rows;
      return at;
    }
    if (at.line + 1 >= LineCount()) {
      at.col = count - 1;
      return at;
    }
    // From row 1 of a line of 3 rows, moving by 4 uses up the 1 row left and the step to the next
    // line, so 2 remain from that line's row 0.
    rows -= static_cast<std::int64_t>(room) + 1;
    at = {at.line + 1, 0};
  }
  while (rows < 0) {
    if (static_cast<std::uint64_t>(-rows) <= at.col) {
      at.col -= static_cast<std::uint64_t>(-rows);
      return at;
    }
    if (at.line == 0) return {0, 0};
    rows += static_cast<std::int64_t>(at.col) + 1;
    at = {at.line - 1, Starts(at.line - 1).size() - 1};
  }
  return at;
}

float ListingRows::XOf(std::uint64_t line, std::uint64_t row, std::uint64_t col) const {
  std::uint64_t from = 0, to = 0;
  RowSpan(line, row, &from, &to);
  float x = 0;
  for (char c : Bytes(line, from, std::max(from, col))) x += AdvanceAt(c, x, advances_);
  return x;
}

std::uint64_t ListingRows::ColumnAtX(std::uint64_t line, std::uint64_t row, float x) const {
  std::uint64_t from = 0, to = 0;
  RowSpan(line, row, &from, &to);
  float at = 0;
  std::uint64_t col = from;
  for (char c : Bytes(line, from, to)) {
    const float advance = AdvanceAt(c, at, advances_);
    if (x < at + advance / 2) break;
    at += advance;
    ++col;
  }
  // In a wrapped row of columns 0 to 79, an x far to the right counts up to 80, which is the next
  // row's start, so 79 is given.
  if (row + 1 < Starts(line).size() && col == to && to > from) --col;
  return col;
}
