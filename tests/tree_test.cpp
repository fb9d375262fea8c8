#include "tree/tree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lab7 {
namespace {

TEST(TStackTest, PopsInReverseOrderOfPushes) {
  ptree a, b;
  TStack stack;
  EXPECT_FALSE(stack.NotEmpty());
  stack.Push(&a);
  stack.Push(&b);
  EXPECT_TRUE(stack.NotEmpty());
  EXPECT_EQ(stack.Pop(), &b);
  EXPECT_EQ(stack.Pop(), &a);
  EXPECT_FALSE(stack.NotEmpty());
}

TEST(TStackTest, ReusesPoppedCellsWithoutMixingItems) {
  constexpr int kDepth = 100'000;  // several blocks of cells
  std::vector<ptree> nodes(kDepth);
  TStack stack;
  for (int round = 0; round < 2; ++round) {
    for (auto& node : nodes) stack.Push(&node);
    stack.Pop();
    stack.Push(&nodes.front());
    EXPECT_EQ(stack.Pop(), &nodes.front());
    for (int i = kDepth - 2; i >= 0; --i) {
      ASSERT_EQ(stack.Pop(), &nodes[static_cast<std::size_t>(i)]);
    }
    EXPECT_FALSE(stack.NotEmpty());
  }
}

TEST(TtreeTest, NewNodesHaveUndecidedLinksAndTakeTheCursor) {
  Ttree tree("A");
  EXPECT_EQ(tree.root, tree.cur);
  EXPECT_EQ(tree.root->name, "A");
  EXPECT_EQ(tree.root->left, nullptr);
  EXPECT_EQ(tree.root->right, nullptr);

  tree.AddLeft("B");
  ASSERT_NE(tree.cur, tree.root);
  EXPECT_EQ(tree.root->left, tree.cur);
  EXPECT_EQ(tree.cur->name, "B");
  EXPECT_EQ(tree.cur->left, nullptr);
  EXPECT_EQ(tree.cur->right, nullptr);

  tree.cur = tree.root;
  tree.AddRight("C");
  EXPECT_EQ(tree.root->right, tree.cur);
  EXPECT_EQ(tree.cur->name, "C");
  EXPECT_EQ(tree.cur->left, nullptr);
}

TEST(TtreeTest, HasLeftAndHasRightAreTrueForChildAndEmptyLink) {
  Ttree tree("A");
  EXPECT_FALSE(tree.HasLeft());
  EXPECT_FALSE(tree.HasRight());
  tree.cur->right = EmptyLink;
  EXPECT_FALSE(tree.HasLeft());
  EXPECT_TRUE(tree.HasRight());
  tree.AddLeft("B");
  tree.cur = tree.root;
  EXPECT_TRUE(tree.HasLeft());
  EXPECT_FALSE(IsChild(tree.root->right));
  EXPECT_TRUE(IsChild(tree.root->left));
}

TEST(TtreeTest, MarkVisitedPrefixesTheMarkThatTheParentSees) {
  Ttree tree("A");
  tree.AddLeft("B");
  tree.MarkVisited();
  EXPECT_EQ(tree.cur->name, std::string("\0B", 2));
  tree.cur = tree.root;
  EXPECT_TRUE(tree.LeftVisited());

  tree.AddRight("C");
  tree.cur = tree.root;
  EXPECT_FALSE(tree.RightVisited());
}

TEST(TtreeTest, BuildsMillionDeepTreesOfEveryShape) {
  // Each tree goes at the end of its round: a recursive release would
  // overflow the stack there, and LeakSanitizer (the sanitizer build) sees
  // that every node goes.
  constexpr int kDepth = 1'000'000;
  for (int shape = 0; shape < 3; ++shape) {
    Ttree tree("root");
    for (int i = 0; i < kDepth; ++i) {
      const bool left = shape == 0 || (shape == 2 && i % 2 == 0);
      if (left) {
        tree.cur->right = EmptyLink;
        tree.AddLeft("n");
      } else {
        tree.cur->left = EmptyLink;
        tree.AddRight("n");
      }
    }
    tree.cur->left = tree.cur->right = EmptyLink;

    int nodes = 0;
    for (const ptree* p = tree.root; IsChild(p);
         p = IsChild(p->left) ? p->left : p->right) {
      ++nodes;
    }
    EXPECT_EQ(nodes, kDepth + 1);
  }
}

}  // namespace
}  // namespace lab7
