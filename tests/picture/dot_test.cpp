/*
 * Checks the Graphviz text that ListDot writes for a tree, line by line for small trees and by
 * line count for a million nodes. The Dot helper builds the tree from Windows-1251 bracket text,
 * expects no message from the reader and returns the recorded lines.
 */
#include "picture/dot.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/cp1251_text.h"
#include "testing/recorder.h"
#include "testing/tree_gen.h"

namespace lab7 {
namespace {

using testing::Cp;
using testing::Recorder;

std::vector<std::string> Dot(const std::string& cp1251) {
  Recorder out;
  KeptMessage display;
  std::unique_ptr<Ttree> tree;
  BuildTree(tree, cp1251, display);
  EXPECT_EQ(display.count(), 0u);
  ListDot(tree.get(), out);
  return out.lines;
}

// Both children get their numbers at their parent's turn, but a left subtree is written out before
// the right one: A hands out n1 and n2, B then n3 and n4, C n5 and n6. A point follows its edge at
// once.
TEST(ListDotTest, DrawsTheTreeWithPointsForEmptySubtrees) {
  const std::vector<std::string> expected = {
      "digraph tree {",
      "  ordering=out;",
      "  node [shape=ellipse];",
      "  n0 [label=\"A\"];",
      "  n0 -> n1;",
      "  n0 -> n2;",
      "  n1 [label=\"B\"];",
      "  n1 -> n3;",
      "  n3 [shape=point, width=0.08];",
      "  n1 -> n4;",
      "  n4 [shape=point, width=0.08];",
      "  n2 [label=\"C\"];",
      "  n2 -> n5;",
      "  n5 [shape=point, width=0.08];",
      "  n2 -> n6;",
      "  n6 [label=\"D\"];",
      "  n6 -> n7;",
      "  n7 [shape=point, width=0.08];",
      "  n6 -> n8;",
      "  n8 [shape=point, width=0.08];",
      "}",
  };
  EXPECT_EQ(Dot("(A(B()())(C()(D()())))"), expected);
}

TEST(ListDotTest, EscapesQuotesAndBackslashesAndKeepsOtherCharacters) {
  const auto lines = Dot(Cp(R"((say "hi"\n(Корень; n1 -> n2()())()))"));
  ASSERT_GE(lines.size(), 8u);
  EXPECT_EQ(lines[3], R"(  n0 [label="say \"hi\"\\n"];)");
  EXPECT_EQ(lines[7], Cp(R"(  n1 [label="Корень; n1 -> n2"];)"));
}

TEST(ListDotTest, WritesAmpersandsAsEntitiesSoNamesAreDrawnAsWritten) {
  // Graphviz reads entities in quoted labels: "&lt;" would be drawn as "<".
  const auto lines = Dot("(&lt;b&gt; & &#945;()())");
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[3], R"(  n0 [label="&amp;lt;b&amp;gt; &amp; &amp;#945;"];)");
}

TEST(ListDotTest, NoTreeDrawsNothing) {
  Recorder out;
  ListDot(nullptr, out);
  EXPECT_TRUE(out.lines.empty());
}

TEST(ListDotTest, DrawsAMillionNodeChain) {
  // A tree of n nodes has n + 1 empty subtrees, so with three header lines and the closing brace
  // this makes 4,000,005 lines.
  constexpr std::size_t kNodes = 1'000'000;
  const auto lines = Dot(MakeTreeText(TreeShape::kLeftChain, kNodes));
  // Per node: its label and two edges; per empty subtree: a point.
  EXPECT_EQ(lines.size(), 3 + 3 * kNodes + (kNodes + 1) + 1);
  EXPECT_EQ(lines.back(), "}");
}

}  // namespace
}  // namespace lab7
