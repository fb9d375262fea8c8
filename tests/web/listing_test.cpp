/*
 * Checks the listing's store against a plain string holding the same lines, each ended by a
 * newline. Lines are added one by one, then read back singly and in ranges; a range carries the
 * newlines, a single line does not.
 */
#include "web/listing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lab7::web {
namespace {

TEST(ListingTest, GivesBackEveryLineAndRangeAcrossItsBlocks) {
  // Lines of many lengths over some 13 MB, one longer than a block, so that
  // lines and ranges start, end and cross where blocks meet.
  Listing listing;
  std::vector<std::string> lines;
  std::string whole;
  for (std::size_t i = 0; whole.size() < (std::size_t{13} << 20); ++i) {
    std::string line(i == 700 ? (std::size_t{5} << 20) : (i * 7919) % 4000,
                     static_cast<char>('a' + i % 26));
    listing.Add(line);
    whole += line + "\n";
    lines.push_back(std::move(line));
  }
  ASSERT_EQ(listing.size(), lines.size());
  std::vector<std::size_t> starts = {0};
  // Line i with its newline spans starts[i] to starts[i + 1]; the extra last entry is the whole
  // length.
  for (const std::string& line : lines) starts.push_back(starts.back() + line.size() + 1);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    ASSERT_EQ(listing.Line(i), lines[i]) << i;
    for (const std::size_t count : {1, 2, 17}) {
      // A range asked past the end stops at the last line.
      const std::size_t end = std::min(lines.size(), i + count);
      ASSERT_EQ(listing.Lines(i, count), std::string_view(whole).substr(starts[i], starts[end] - starts[i]))
          << i << " +" << count;
    }
  }
  EXPECT_EQ(listing.Lines(0, lines.size()), whole);
  EXPECT_EQ(listing.Lines(lines.size(), 5), "");
  listing.Clear();
  EXPECT_EQ(listing.size(), 0u);
  EXPECT_EQ(listing.Lines(0, 3), "");
}

TEST(ListingTest, KeepsEmptyLines) {
  Listing listing;
  listing.Add("");
  listing.Add("A -> B");
  listing.Add("");
  EXPECT_EQ(listing.Lines(0, 3), "\nA -> B\n\n");
  EXPECT_EQ(listing.Line(2), "");
}

}  // namespace
}  // namespace lab7::web
