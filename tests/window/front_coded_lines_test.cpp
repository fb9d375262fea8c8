// The memo's compact store and its word wrap, without a window.
#include <gtest/gtest.h>
#include <malloc.h>

#include <random>
#include <string>
#include <vector>

#include "testing/cp1251_text.h"
#include "testing/recorder.h"
#include "testing/tree_gen.h"
#include "tree/build.h"
#include "window/front_coded_lines.h"
#include "window/row_wrap.h"

namespace {

using lab7::testing::Cp;

// The bytes the C heap has handed out and not yet had back.
std::size_t HeapInUse() {
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

// Every character range of every line, against the lines themselves.
void ExpectSameLines(const FrontCodedLines& store, const std::vector<std::string>& lines) {
  ASSERT_EQ(store.LineCount(), lines.size());
  std::uint64_t chars = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    ASSERT_EQ(store.LineLength(i), lines[i].size()) << "line " << i;
    ASSERT_EQ(store.CharsBefore(i), chars) << "line " << i;
    chars += lines[i].size();
    const std::size_t n = lines[i].size();
    const std::size_t step = n > 64 ? n / 16 : 1;
    for (std::size_t from = 0; from <= n; from += step) {
      for (std::size_t to = from; to <= n + 1; to += step) {
        std::string got;
        store.CopyChars(i, from, to, got);
        ASSERT_EQ(got, lines[i].substr(from, to - from)) << "line " << i << " [" << from << ", " << to << ")";
      }
    }
  }
  EXPECT_EQ(store.TotalChars(), chars);
}

struct Hinted {
  std::size_t shared;
  std::string line;
};

TEST(FrontCodedLines, KeepsEveryLineExactlyWhateverTheHints) {
  const std::vector<std::vector<Hinted>> cases = {
      // No hints at all, as ListInOrder gives.
      {{0, "D"}, {0, "C"}, {0, ""}, {0, "E"}},
      // Path lines sharing more and less, back down to nothing.
      {{0, "A -> B -> C -> D"}, {11, "A -> B -> C -> E"}, {6, "A -> B -> F"},
       {1, "A -> G -> H -> I"}, {11, "A -> G -> H -> J"}, {0, "K"}},
      // A hint past the last line's or the new line's end is cut to them.
      {{5, "AB"}, {99, "ABCD"}, {99, "AB"}, {2, "ABXYZ"}, {4, "ABXY"}, {4, ""}, {0, "Q"}},
      // Cyrillic bytes and an empty line in a run of shared ones.
      {{0, Cp("Корень -> Лист")}, {9, Cp("Корень -> Ёж")}, {0, ""}, {0, Cp("Корень")},
       {6, Cp("Корень -> Ёж -> №1")}},
  };
  for (const auto& lines : cases) {
    FrontCodedLines store;
    std::vector<std::string> expected;
    for (const Hinted& h : lines) {
      store.NextSharesPrefix(h.shared);
      store.Add(h.line);
      expected.push_back(h.line);
    }
    ExpectSameLines(store, expected);
    store.Clear();
    EXPECT_EQ(store.LineCount(), 0u);
    EXPECT_EQ(store.TotalChars(), 0u);
  }
}

TEST(FrontCodedLines, FindsTheLineOfACharacter) {
  FrontCodedLines store;
  for (const char* line : {"ab", "", "", "cde", "f"}) store.Add(line);
  // Characters 0-1 in line 0, 2-4 in line 3 (the empty lines hold none), 5 in 4.
  const std::uint64_t expected[] = {0, 0, 3, 3, 3, 4, 4};
  for (std::uint64_t offset = 0; offset < std::size(expected); ++offset) {
    EXPECT_EQ(store.LineAtChar(offset), expected[offset]) << offset;
  }
}

TEST(FrontCodedLines, RefusesLinesPastItsLimit) {
  FrontCodedLines store(3);
  for (const char* line : {"a", "b", "c"}) store.Add(line);
  EXPECT_FALSE(store.overflowed());
  store.Add("d");
  EXPECT_TRUE(store.overflowed());
  ExpectSameLines(store, {"a", "b", "c"});
  store.Clear();
  EXPECT_FALSE(store.overflowed());
}

// ListPaths' hints (their truth is tested with the listings) as the store
// takes them.
TEST(ListPathsHint, KeepsTheStoreLinear) {
  const std::vector<std::string> texts = {
      "(A(B(C(D()())(E()()))(F()()))(G()(H(I()())(J()())))",
      "(A(AB(ABC()())(A()()))(A -> B(B ()())( B()())))",
      Cp("(Корень(Лист №1()())(Ёж()()))"),
      lab7::MakeTreeText(lab7::TreeShape::kRandom, 3000),
      lab7::MakeTreeText(lab7::TreeShape::kCaterpillar, 2000),
  };
  for (const std::string& text : texts) {
    lab7::testing::Recorder plain;
    FrontCodedLines store;
    for (lab7::LineList* lines : std::initializer_list<lab7::LineList*>{&plain, &store}) {
      lab7::KeptMessage display;
      std::unique_ptr<lab7::Ttree> tree;
      lab7::BuildTree(tree, text, display);
      ASSERT_NE(tree, nullptr);
      lab7::ListInOrderThenPaths(std::move(tree), *lines);
    }
    ExpectSameLines(store, plain.lines);
  }
  // A caterpillar's paths repeat its spine: the store keeps each name about
  // once, however long the listing grows.
  lab7::KeptMessage display;
  std::unique_ptr<lab7::Ttree> tree;
  lab7::BuildTree(tree, lab7::MakeTreeText(lab7::TreeShape::kCaterpillar, 20'000), display);
  const std::size_t heap_before = HeapInUse();
  FrontCodedLines store;
  lab7::ListInOrderThenPaths(std::move(tree), store);
  EXPECT_GT(store.TotalChars(), 800'000'000u);
  // Its 30,001 lines' index and names, with the tree released meanwhile.
  EXPECT_LT(HeapInUse(), heap_before + 4'000'000u);
}

// Rows of a line where every character is one pixel wide.
std::vector<std::string> Rows(const std::string& line, float width) {
  CharAdvances advances;
  advances.fill(1);
  std::vector<std::uint64_t> starts;
  WrapRows(line, advances, width, starts);
  std::vector<std::string> rows;
  for (std::size_t i = 0; i < starts.size(); ++i) {
    const std::uint64_t end = i + 1 < starts.size() ? starts[i + 1] : line.size();
    rows.push_back(line.substr(starts[i], end - starts[i]));
  }
  return rows;
}

TEST(WrapRows, BreaksAtSpacesOnlyAndLongWordsInside) {
  struct Case {
    std::string line;
    float width;
    std::vector<std::string> rows;
  } const cases[] = {
      {"", 10, {""}},
      {"A -> B", 10, {"A -> B"}},
      // The arrow's "-" is no place to break: the row ends at a space.
      {"AAA -> BBB -> CCC", 8, {"AAA -> ", "BBB -> ", "CCC"}},
      {"AAAA -> BB", 6, {"AAAA ", "-> BB"}},
      // Spaces hang past the width rather than begin a row.
      {"AB     CD", 3, {"AB     ", "CD"}},
      // A word wider than a row fills rows and breaks inside.
      {"ABCDEFGHIJ", 4, {"ABCD", "EFGH", "IJ"}},
      {"X ABCDEFGHIJ Y", 4, {"X ", "ABCD", "EFGH", "IJ Y"}},
      // Every row holds at least one character.
      {"ABC", 0.5f, {"A", "B", "C"}},
      // A tab is a space for wrapping.
      {"AB\tCD", 3, {"AB\t", "CD"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Rows(c.line, c.width), c.rows) << '"' << c.line << "\" in " << c.width;
  }
}

TEST(WrapRows, NeverSplitsAnArrowInALongPath) {
  std::string path = lab7::NodeName(0);
  for (std::size_t i = 1; i < 400; ++i) path += " -> " + lab7::NodeName(i);
  for (const float width : {7.0f, 13.0f, 29.0f, 60.0f}) {
    const std::vector<std::string> rows = Rows(path, width);
    std::string joined;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      joined += rows[i];
      if (i + 1 == rows.size()) break;
      // Each row ends after a space, or inside a name wider than the row.
      EXPECT_TRUE(rows[i].back() == ' ' || rows[i].size() >= width) << rows[i];
      EXPECT_NE(rows[i].back(), '-') << rows[i];
      EXPECT_NE(rows[i + 1].front(), '>') << rows[i + 1];
    }
    EXPECT_EQ(joined, path);
  }
}

}  // namespace
