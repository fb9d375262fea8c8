#include "tree/listings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "testing/cp1251_text.h"
#include "testing/recorder.h"
#include "testing/tree_gen.h"
#include "text/cp1251.h"

namespace lab7 {
namespace {

using testing::ListingOf;
using testing::Cp;
using Lines = std::vector<std::string>;

struct ListingCase {
  const char* name;
  const char* text;  // UTF-8
  Lines in_order;    // UTF-8
  Lines paths;       // UTF-8
};

void PrintTo(const ListingCase& c, std::ostream* os) { *os << c.name; }

class Listings : public ::testing::TestWithParam<ListingCase> {};

TEST_P(Listings, ListSymmetricOrderThenPaths) {
  const ListingCase& c = GetParam();
  const auto out = ListingOf(Cp(c.text));
  ASSERT_EQ(out.message.count(), 0u);
  Lines expected = Cp(c.in_order);
  for (const auto& line : Cp(c.paths)) expected.push_back(line);
  EXPECT_EQ(out.lines, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, Listings,
    ::testing::Values(
        ListingCase{"Example", "(A(B(C(D()())(E()()))(F()()))(G()(H(I()())(J()())))",
                    {"D", "C", "E", "B", "F", "A", "G", "I", "H", "J"},
                    {"A -> B -> C -> D", "A -> B -> C -> E", "A -> B -> F",
                     "A -> G -> H -> I", "A -> G -> H -> J"}},
        ListingCase{"OneNode", "(A()())", {"A"}, {"A"}},
        ListingCase{"LeftChildWithEmptyRight", "(A(B(D()())())(C()()))",
                    {"D", "B", "A", "C"},
                    {"A -> B -> D", "A -> C"}},
        ListingCase{"LeftChain", "(A(B(C()())())())", {"C", "B", "A"}, {"A -> B -> C"}},
        ListingCase{"RightChain", "(A()(B()(C()())))", {"A", "B", "C"}, {"A -> B -> C"}},
        ListingCase{"SpaceInName", "(A(B C()())())", {"B C", "A"}, {"A -> B C"}},
        ListingCase{"Cyrillic", "(Корень(Лист()())(Ветка(Ё()())()))",
                    {"Лист", "Корень", "Ё", "Ветка"},
                    {"Корень -> Лист", "Корень -> Ветка -> Ё"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Paths must name exactly the nodes on the way, whatever the names hold.
INSTANTIATE_TEST_SUITE_P(
    ExactPaths, Listings,
    ::testing::Values(
        // A name inside an earlier one.
        ListingCase{"NameInsideAnEarlierOne", "(12(2(x()())(y()()))())",
                    {"x", "2", "y", "12"},
                    {"12 -> 2 -> x", "12 -> 2 -> y"}},
        ListingCase{"NamesInsideTheRoot", "(AB(A()())(B()()))", {"A", "AB", "B"},
                    {"AB -> A", "AB -> B"}},
        // Repeated names on one path and across branches.
        ListingCase{"RepeatedNames", "(A(A(A()())(A()()))(A()()))",
                    {"A", "A", "A", "A", "A"},
                    {"A -> A -> A", "A -> A -> A", "A -> A"}},
        // The separator inside names.
        ListingCase{"SeparatorInNames", "(x -> y(x()())(-> ()()))",
                    {"x", "x -> y", "-> "},
                    {"x -> y -> x", "x -> y -> -> "}},
        // Leading and trailing spaces, and a name of one space.
        ListingCase{"SpacesAroundNames", "( A ( B ()())( ()()))",
                    {" B ", " A ", " "},
                    {" A  ->  B ", " A  ->  "}},
        ListingCase{"HyphenAndGreaterThan", "(>(-()())(->()()))", {"-", ">", "->"},
                    {"> -> -", "> -> ->"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ListingsTest, NoTreeListsNothing) {
  testing::Recorder lines;
  ListInOrder(nullptr, lines);
  ListPaths(nullptr, lines);
  ListInOrderThenPaths(nullptr, lines);
  EXPECT_TRUE(lines.lines.empty());
}

TEST(ListingsTest, PathListingLeavesEveryNameButTheRootMarked) {
  testing::Recorder out;
  KeptMessage display;
  std::unique_ptr<Ttree> tree;
  BuildTree(tree, "(A(B(D()())())(C()()))", display);
  ASSERT_NE(tree, nullptr);
  ListPaths(tree.get(), out);
  EXPECT_EQ(tree->root->name, "A");
  EXPECT_EQ(tree->root->left->name, std::string("\0B", 2));
  EXPECT_EQ(tree->root->left->left->name, std::string("\0D", 2));
  EXPECT_EQ(tree->root->right->name, std::string("\0C", 2));
}

TEST(ListingsTest, ATreeThatKeepsItsTextListsAsOneThatCopiedItsNames) {
  // The names of a kept text are views of it, the bracket before each the
  // spare byte that marking writes; a name with ")" in it is copied. Both
  // listings, marks and all, are those of the tree whose names were copied.
  const std::vector<std::string> texts = {
      "(A(B()())(C()()))", "(A(B)x()())(C)()()))", "(Q()())",
      MakeTreeText(TreeShape::kRandom, 3000, 5), MakeTreeText(TreeShape::kZigZag, 500),
      MakeTreeText(TreeShape::kCaterpillar, 800)};
  for (const std::string& text : texts) {
    SCOPED_TRACE(text.substr(0, 30));
    KeptMessage display;
    std::unique_ptr<Ttree> copied;
    BuildTree(copied, text, display);
    std::string kept_text = text;
    kept_text.reserve(64);  // on the heap, so that moving it moves no byte
    const char* const bytes = kept_text.data();
    std::unique_ptr<Ttree> kept;
    BuildTree(kept, std::move(kept_text), TreeText::Units::kWindows1251, display);
    ASSERT_NE(copied, nullptr);
    ASSERT_NE(kept, nullptr);
    EXPECT_TRUE(kept_text.empty());
    EXPECT_EQ(kept->root->name.data(), bytes + 1);
    testing::Recorder from_copied, from_kept;
    ListInOrder(copied.get(), from_copied);
    ListPaths(copied.get(), from_copied);
    ListInOrder(kept.get(), from_kept);
    ListPaths(kept.get(), from_kept);
    EXPECT_EQ(from_kept.lines, from_copied.lines);
  }
  // "B)x" is not a run of the text: its name is copied.
  std::string text = "(A(B)x()())())";
  text.reserve(64);
  const char* const bytes = text.data();
  const std::size_t size = text.size();
  KeptMessage display;
  std::unique_ptr<Ttree> tree;
  BuildTree(tree, std::move(text), TreeText::Units::kWindows1251, display);
  ASSERT_NE(tree, nullptr);
  const std::string_view child = tree->root->left->name;
  EXPECT_EQ(child, "Bx");
  EXPECT_TRUE(child.data() < bytes || child.data() >= bytes + size);
}

TEST(CutPathTest, CutsTheNodeLeftAndUnmarksTheOneReturnedTo) {
  ptree parent{std::string_view("\0ab", 3)};
  ptree child{std::string_view("\0b", 2)};
  std::string path = "b -> ab -> b";
  CutPath(path, &parent, &child);
  EXPECT_EQ(path, "b -> ab");
  EXPECT_EQ(parent.name, "ab");

  // Returning from a child whose mark was already removed.
  ptree root{"b"};
  CutPath(path, &root, &parent);
  EXPECT_EQ(path, "b");
  // The root popped off while the walk stands on it.
  CutPath(path, &root, &root);
  EXPECT_EQ(path, "b");
  EXPECT_EQ(root.name, "b");
}

// Large trees of every shape, million-node chains among them: built, listed
// and released with no deep recursion.
constexpr std::size_t kStop = std::numeric_limits<std::size_t>::max();
using Step = std::size_t (*)(std::size_t node);

struct LargeCase {
  const char* name;
  TreeShape shape;
  std::size_t nodes;
  std::optional<std::size_t> leaves;  // none: counted in the text
  // In-order lines that must hold a given node: {line, node}.
  std::vector<std::pair<std::size_t, std::size_t>> in_order;
  // The first and the last path, as the step from a node to its child on
  // it, from the root until the step gives kStop or a node past the tree;
  // nullptr where the shape does not fix it.
  Step first_path, last_path;
};

void PrintTo(const LargeCase& c, std::ostream* os) { *os << c.name; }

// The path from node 0 that `step` walks, as a line of the listing.
std::string PathLine(Step step, std::size_t nodes) {
  std::string line = NodeName(0);
  for (std::size_t i = step(0); i < nodes; i = step(i)) line += " -> " + NodeName(i);
  return line;
}

// Leaves, counted in the text itself: "()()" stands only where a node has
// two empty subtrees.
std::size_t LeavesInText(const std::string& text) {
  std::size_t leaves = 0;
  for (auto at = text.find("()()"); at != std::string::npos; at = text.find("()()", at + 4)) {
    ++leaves;
  }
  return leaves;
}

class LargeTree : public ::testing::TestWithParam<LargeCase> {};

TEST_P(LargeTree, ListsEveryNodeThenEveryLeafFromTheRoot) {
  const LargeCase& c = GetParam();
  const std::string text = MakeTreeText(c.shape, c.nodes);
  const std::size_t leaves = c.leaves.value_or(LeavesInText(text));
  const auto out = ListingOf(text);
  ASSERT_EQ(out.message.count(), 0u);
  ASSERT_EQ(out.lines.size(), c.nodes + leaves);

  for (const auto& [line, node] : c.in_order) {
    EXPECT_EQ(out.lines[line], NodeName(node)) << "in-order line " << line;
  }
  const auto paths = out.lines.begin() + static_cast<std::ptrdiff_t>(c.nodes);
  if (c.first_path != nullptr) {
    EXPECT_EQ(*paths, PathLine(c.first_path, c.nodes));
  }
  if (c.last_path != nullptr) {
    EXPECT_EQ(out.lines.back(), PathLine(c.last_path, c.nodes));
  }
  for (auto line = paths; line != out.lines.end(); ++line) {
    ASSERT_TRUE(line->starts_with(NodeName(0) + (c.nodes > 1 ? " -> " : ""))) << *line;
  }
}

constexpr std::size_t kMillion = 1'000'000;
constexpr std::size_t kTenThousand = 10'001;
std::size_t Next(std::size_t i) { return i + 1; }

INSTANTIATE_TEST_SUITE_P(
    EveryShape, LargeTree,
    ::testing::Values(
        LargeCase{"LeftChain", TreeShape::kLeftChain, kMillion, 1,
                  {{0, kMillion - 1}, {kMillion - 1 - kMillion / 2, kMillion / 2},
                   {kMillion - 1, 0}},
                  Next, Next},
        LargeCase{"RightChain", TreeShape::kRightChain, kMillion, 1,
                  {{0, 0}, {kMillion / 2, kMillion / 2}, {kMillion - 1, kMillion - 1}},
                  Next, Next},
        // 0 -L-> 1 -R-> 2 -L-> 3 ...: the odd nodes come first, in order,
        // then the even ones from the deepest up.
        LargeCase{"ZigZag", TreeShape::kZigZag, kMillion, 1,
                  {{0, 1}, {1, 3}, {kMillion - 1, 0}}, Next, Next},
        // Node i's children are 2i+1 and 2i+2: the leftmost node is 8191,
        // the rightmost 8190, and half the nodes, rounded up, are leaves.
        LargeCase{"Balanced", TreeShape::kBalanced, kTenThousand, (kTenThousand + 1) / 2,
                  {{0, 8191}, {kTenThousand - 1, 8190}},
                  [](std::size_t i) { return 2 * i + 1; },
                  [](std::size_t i) { return 2 * i + 2; }},
        // The spine 0, 2, 4, ... 10000, with leaf i+1 left of each spine
        // node i but the last, which is a leaf itself.
        LargeCase{"Caterpillar", TreeShape::kCaterpillar, kTenThousand, 5'001,
                  {{0, 1}, {1, 0}, {2, 3}, {kTenThousand - 1, 10'000}},
                  [](std::size_t i) { return i == 0 ? std::size_t{1} : kStop; },
                  [](std::size_t i) { return i + 2; }},
        LargeCase{"Random", TreeShape::kRandom, kTenThousand, std::nullopt, {},
                  nullptr, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// A line list that checks each hint of ListPaths against the lines.
class HintChecker : public LineList {
 public:
  void Clear() override { lines.clear(); }
  void NextSharesPrefix(std::size_t length) override { hint = length; }
  void Add(std::string_view line) override {
    const std::string last = lines.empty() ? std::string() : lines.back();
    if (hint > line.size() || hint > last.size() || line.substr(0, hint) != last.substr(0, hint)) {
      ++wrong;
    }
    hinted += hint;
    hint = 0;
    lines.emplace_back(line);
  }
  std::vector<std::string> lines;
  std::size_t hint = 0, hinted = 0, wrong = 0;
};

TEST(ListPathsHint, IsAlwaysTrue) {
  const struct {
    std::string text;
    bool several_leaves;
  } cases[] = {
      {"(A(B(C(D()())(E()()))(F()()))(G()(H(I()())(J()())))", true},
      // Names inside names, repeated names, names with spaces and arrows.
      {"(A(AB(ABC()())(A()()))(A -> B(B ()())( B()())))", true},
      {Cp("(Корень(Лист №1()())(Ёж()()))"), true},
      {MakeTreeText(TreeShape::kRandom, 3000), true},
      {MakeTreeText(TreeShape::kZigZag, 300), false},
      {MakeTreeText(TreeShape::kCaterpillar, 2000), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 60));
    HintChecker checker;
    KeptMessage display;
    std::unique_ptr<Ttree> tree;
    BuildTree(tree, c.text, display);
    ASSERT_NE(tree, nullptr);
    ListInOrder(tree.get(), checker);
    ListPaths(tree.get(), checker);
    EXPECT_EQ(checker.wrong, 0u);
    EXPECT_EQ(checker.lines, ListingOf(c.text).lines);
    // Every path after the first shares at least the root's name.
    EXPECT_EQ(checker.hinted > 0, c.several_leaves);
  }
}

}  // namespace
}  // namespace lab7
