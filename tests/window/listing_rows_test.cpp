// The memo's rows without a widget: every character ten pixels wide.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "window/listing_rows.h"

namespace {

// Checks how lines break into rows and how places, rows and pixels turn into one another, with
// fixed character widths in place of a font. Lay fills the store, hands its address to the rows
// and then sets the metrics; each test calls it before asking for anything. At 45 pixels a row
// holds four characters; at 1000 none of these lines wraps. A ListingPos means line and column in
// RowOf, but line and row in MoveRows and LastRow.
class ListingRowsTest : public ::testing::Test {
 protected:
  // Lines laid out `width` pixels wide.
  void Lay(const std::vector<std::string>& lines, float width) {
    for (const std::string& line : lines) store_.Add(line);
    CharAdvances advances;
    advances.fill(10);
    rows_.SetLines(&store_);
    rows_.SetMetrics(advances, width);
  }

  // Declared before the rows, which are given its address, so it is destroyed after them.
  FrontCodedLines store_;
  ListingRows rows_;
};

TEST_F(ListingRowsTest, FindsTheRowOfAPlace) {
  // Four characters a row: rows start at 0, 4, 8; one row; 0, 4, 8, 12.
  Lay({"abcdefghij", "xy", "0123456789abc"}, 45);
  EXPECT_EQ(rows_.Starts(0), (std::vector<std::uint64_t>{0, 4, 8}));
  EXPECT_EQ(rows_.Starts(2), (std::vector<std::uint64_t>{0, 4, 8, 12}));
  struct Case {
    ListingPos at;
    bool at_row_end;
    std::uint64_t row;
  } const cases[] = {
      {{0, 0}, false, 0}, {{0, 3}, false, 0},  {{0, 4}, false, 1},
      {{0, 4}, true, 0},  // where a row ends, after End
      {{0, 0}, true, 0},  {{0, 10}, false, 2}, {{1, 2}, false, 0}, {{2, 13}, false, 3},
  };
  // Column 4 both ends row 0 and starts row 1, so the flag decides; at column 0 there is no
  // earlier row to pick.
  for (const Case& c : cases) {
    EXPECT_EQ(rows_.RowOf(c.at, c.at_row_end), c.row)
        << c.at.line << "," << c.at.col << (c.at_row_end ? " at a row's end" : "");
  }
  std::uint64_t from = 0, to = 0;
  rows_.RowSpan(0, 2, &from, &to);
  EXPECT_EQ(from, 8u);
  EXPECT_EQ(to, 10u);
}

TEST_F(ListingRowsTest, MovesByRowsAcrossLinesAndStopsAtTheEnds) {
  Lay({"abcdefghij", "xy", "0123456789abc"}, 45);
  EXPECT_EQ(rows_.LastRow(), (ListingPos{2, 3}));
  struct Case {
    ListingPos row;
    std::int64_t by;
    ListingPos to;
  } const cases[] = {
      {{0, 0}, 0, {0, 0}},   {{0, 0}, 1, {0, 1}},    {{0, 0}, 3, {1, 0}},
      {{0, 0}, 4, {2, 0}},   {{0, 0}, 100, {2, 3}},  {{2, 1}, -2, {1, 0}},
      {{2, 1}, -3, {0, 2}},  {{2, 1}, -100, {0, 0}}, {{1, 0}, -1, {0, 2}},
  };
  // The lines have 3, 1 and 4 rows, so three down from {0, 0} lands on {1, 0}, and a step of 100
  // stops at {2, 3}.
  for (const Case& c : cases) {
    EXPECT_EQ(rows_.MoveRows(c.row, c.by), c.to)
        << c.row.line << "," << c.row.col << " by " << c.by;
  }
}

TEST_F(ListingRowsTest, PlacesColumnsWithTabsAtTheirStops) {
  Lay({"a\tb\tc", "abcdefgh\tz", "abcdefg\tz", "abcdefghij"}, 1000);
  struct Case {
    std::uint64_t line, col;
    float x;
  } const cases[] = {
      {0, 0, 0},   {0, 1, 10},  {0, 2, 80},  {0, 3, 90}, {0, 4, 160}, {0, 5, 170},
      {1, 8, 80},  {1, 9, 160},  // a tab starting on a stop goes on to the next
      {2, 7, 70},  {2, 8, 80},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rows_.XOf(c.line, 0, c.col), c.x) << "line " << c.line << " col " << c.col;
  }
  // A point takes the nearer side of the character under it.
  struct Point {
    std::uint64_t line;
    float x;
    std::uint64_t col;
  } const points[] = {
      {0, 0, 0}, {0, 4, 0}, {0, 6, 1}, {0, 44, 1}, {0, 46, 2}, {0, 84, 2}, {0, 86, 3},
      {0, 1000, 5},
  };
  for (const Point& p : points) {
    EXPECT_EQ(rows_.ColumnAtX(p.line, 0, p.x), p.col) << "line " << p.line << " x " << p.x;
  }
}

TEST_F(ListingRowsTest, AWrappedRowEndsBeforeTheNextRowsFirstCharacter) {
  Lay({"abcdefghij"}, 45);
  EXPECT_EQ(rows_.ColumnAtX(0, 0, 1000), 3u);
  // Row 1 starts at column 4, so 15 is the middle of column 5, and a tie goes right.
  EXPECT_EQ(rows_.ColumnAtX(0, 1, 15), 6u);
  EXPECT_EQ(rows_.ColumnAtX(0, 2, 1000), 10u);  // the last row ends at the line's end
  EXPECT_EQ(rows_.XOf(0, 1, 6), 20);
}

TEST_F(ListingRowsTest, ANewWidthLaysTheRowsOutAgain) {
  Lay({"abcdefghij"}, 45);
  EXPECT_EQ(rows_.Starts(0).size(), 3u);
  // Starts was already read at the old width, so rows kept from then would show here.
  rows_.SetMetrics(rows_.advances(), 1000);
  EXPECT_EQ(rows_.Starts(0).size(), 1u);
}

}  // namespace
