/*
 * Checks the in-order listing, the listing of root-to-leaf paths and the measuring of both on
 * trees built from bracket texts. Texts go either through ListingOf, which gives the lines of both
 * listings along with any messages, or through BuildTree and direct calls. Order matters on a tree
 * used directly: ListPaths leaves a NUL before the names below the root, so the in-order listing
 * and the measuring need a tree whose paths have not been listed yet. Small trees are compared
 * line by line, generated ones by line counts and names computed with NodeName.
 */
#include "tree/listings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "testing/tree_gen.h"
#include "testing/recorder.h"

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

// The expected lines form one list, in-order names first and paths after them, so the order of the
// two listings is checked too. Text and lists are written in UTF-8 and go through Cp, since the
// output is compared as Windows-1251 bytes.
TEST_P(Listings, ListSymmetricOrderThenPaths) {
  const ListingCase& c = GetParam();
  const auto out = ListingOf(Cp(c.text));
  ASSERT_TRUE(out.messages.empty());
  Lines expected = Cp(c.in_order);
  for (const auto& line : Cp(c.paths)) expected.push_back(line);
  EXPECT_EQ(out.lines, expected);
}

// There is one path for each leaf, a node with both subtrees empty. In LeftChildWithEmptyRight, B
// has an empty right side but is no leaf, so only D and C end paths: A -> B -> D and A -> C.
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
  EXPECT_TRUE(lines.lines.empty());
}

// The mark is a NUL byte in front of the name. It is still on B, C and D when the walk has ended,
// so later code reading this tree meets the changed names.
TEST(ListingsTest, PathListingLeavesEveryNameButTheRootMarked) {
  testing::Recorder out;
  std::unique_ptr<Ttree> tree;
  BuildTree(tree, "(A(B(D()())())(C()()))", out);
  ASSERT_NE(tree, nullptr);
  ListPaths(tree.get(), out);
  EXPECT_EQ(tree->root->name, "A");
  // The length is given because a string made from a plain C string would stop at the leading NUL
  // and be empty.
  EXPECT_EQ(tree->root->left->name, std::string("\0B", 2));
  EXPECT_EQ(tree->root->left->left->name, std::string("\0D", 2));
  EXPECT_EQ(tree->root->right->name, std::string("\0C", 2));
}

// What goes is the child's name without its mark, and the four-byte separator: 12 bytes less 1 and
// 4 leave the 7 of "b -> ab". The name "b" also opens the path and ends "ab", so cutting at its
// first occurrence would give a wrong result.
TEST(CutPathTest, CutsTheNodeLeftAndUnmarksTheOneReturnedTo) {
  ptree parent{std::string("\0ab", 3)};
  ptree child{std::string("\0b", 2)};
  std::string path = "b -> ab -> b";
  CutPath(path, &parent, &child);
  EXPECT_EQ(path, "b -> ab");
  EXPECT_EQ(parent.name, "ab");

  // Returning from a child whose mark was already removed.
  ptree root{"b"};
  // The first call unmarked this child, so both bytes of "ab" count as name: 7 less 2 and 4 leaves
  // 1.
  CutPath(path, &root, &parent);
  EXPECT_EQ(path, "b");
  // The root popped off while the walk stands on it.
  CutPath(path, &root, &root);
  EXPECT_EQ(path, "b");
  EXPECT_EQ(root.name, "b");
}

// Million-node chains: built, listed and released with no deep recursion.
class DeepChain : public ::testing::TestWithParam<TreeShape> {};

// A chain has a single leaf, so the in-order lines, one a node, are followed by exactly one path,
// at index kNodes.
TEST_P(DeepChain, ListsEveryNodeAndTheOnePath) {
  constexpr std::size_t kNodes = 1'000'000;
  const auto out = ListingOf(MakeTreeText(GetParam(), kNodes));
  ASSERT_TRUE(out.messages.empty());
  ASSERT_EQ(out.lines.size(), kNodes + 1);

  std::string path = NodeName(0);
  for (std::size_t i = 1; i < kNodes; ++i) path += " -> " + NodeName(i);
  EXPECT_EQ(out.lines.back(), path);

  const bool reversed = GetParam() == TreeShape::kLeftChain;
  for (std::size_t i : {std::size_t{0}, kNodes / 2, kNodes - 1}) {
    EXPECT_EQ(out.lines[reversed ? kNodes - 1 - i : i], NodeName(i))
        << "in-order line " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(EveryDirection, DeepChain,
                         ::testing::Values(TreeShape::kLeftChain,
                                           TreeShape::kRightChain),
                         [](const auto& info) {
                           return std::string(ShapeName(info.param));
                         });

TEST(DeepChainTest, ZigZagListsInOrderAndOnePath) {
  constexpr std::size_t kNodes = 1'000'000;
  const auto out = ListingOf(MakeTreeText(TreeShape::kZigZag, kNodes));
  ASSERT_EQ(out.lines.size(), kNodes + 1);
  // 0 -L-> 1 -R-> 2 -L-> 3 ...: the odd nodes come first, in order, then
  // the even ones from the deepest up.
  EXPECT_EQ(out.lines[0], NodeName(1));
  EXPECT_EQ(out.lines[1], NodeName(3));
  EXPECT_EQ(out.lines[kNodes - 1], NodeName(0));
  // The 4 is the length of " -> ". Only the two ends of the long path are compared here.
  EXPECT_EQ(out.lines.back().substr(0, 4 + NodeName(0).size()),
            NodeName(0) + " -> ");
  EXPECT_TRUE(out.lines.back().ends_with(" -> " + NodeName(kNodes - 1)));
}

TEST(ListingsTest, BalancedCaterpillarAndRandomTreesListEveryNodeAndLeaf) {
  for (TreeShape shape : {TreeShape::kBalanced, TreeShape::kCaterpillar,
                          TreeShape::kRandom}) {
    constexpr std::size_t kNodes = 10'001;
    std::unique_ptr<Ttree> tree;
    testing::Recorder in_order, paths;
    BuildTree(tree, MakeTreeText(shape, kNodes), in_order);
    ASSERT_NE(tree, nullptr) << ShapeName(shape);
    ListInOrder(tree.get(), in_order);
    ListPaths(tree.get(), paths);
    EXPECT_EQ(in_order.lines.size(), kNodes) << ShapeName(shape);
    for (const auto& line : paths.lines) {
      EXPECT_TRUE(line.starts_with(NodeName(0))) << line;
    }
    // Where every inner node has two children, n nodes include (n + 1) / 2 leaves, so 10,001 nodes
    // give 5,001 paths. For the other two shapes the number of paths is not checked.
    if (shape == TreeShape::kBalanced) {
      EXPECT_EQ(paths.lines.size(), (kNodes + 1) / 2);
    }
  }
}

TEST(MeasureListingsTest, GivesTheSizeOfWhatTheListingsWrite) {
  // Marked names along the way would be counted one byte long.
  std::vector<std::string> texts = {"(A()())", "(AB(A()())(B()()))",
                                    "(x -> y(x()())(-> ()()))",
                                    "(Корень(Лист()())(Ветка(Ё()())()))"};
  for (TreeShape shape : {TreeShape::kBalanced, TreeShape::kCaterpillar,
                          TreeShape::kRandom, TreeShape::kZigZag}) {
    // Turned into UTF-8 to match the literals above, because the loop below passes every text
    // through Cp.
    texts.push_back(ToUtf8(MakeTreeText(shape, 2'001)));
  }
  for (const std::string& text : texts) {
    const std::string cp1251 = Cp(text);
    std::unique_ptr<Ttree> tree;
    testing::Recorder display;
    BuildTree(tree, cp1251, display);
    ASSERT_NE(tree, nullptr) << text.substr(0, 40);
    // ListingOf gets the text, not this tree, so no path walk has marked the names measured here.
    const ListingSize size = MeasureListings(*tree);

    const auto listed = ListingOf(cp1251).lines;
    std::uint64_t chars = 0, longest = 0;
    for (const auto& line : listed) {
      // Sizes are bytes without line ends. "(AB(A()())(B()()))" lists A, AB, B, AB -> A and AB ->
      // B: 5 lines, 1 + 2 + 1 + 7 + 7 = 18 bytes, the longest 7.
      chars += line.size();
      // The type is spelled out because std::size_t need not be the same type as std::uint64_t,
      // and std::max cannot deduce one from two.
      longest = std::max<std::uint64_t>(longest, line.size());
    }
    EXPECT_EQ(size.lines, listed.size()) << text.substr(0, 40);
    EXPECT_EQ(size.chars, chars) << text.substr(0, 40);
    EXPECT_EQ(size.longest_line, longest) << text.substr(0, 40);
  }
}

}  // namespace
}  // namespace lab7
