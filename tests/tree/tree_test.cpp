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

TEST(TtreeTest, KeepsEveryNodeWhereItWasMadeWithItsWholeName) {
  // Names short enough to sit in the node and long ones that the name keeps
  // elsewhere; enough nodes for blocks of every size. Leak checkers see the
  // long names go with the tree.
  constexpr int kNodes = 200'000;
  auto name_of = [](int i) {
    return std::string(static_cast<std::size_t>(1 + i % 40), static_cast<char>('a' + i % 26));
  };
  Ttree tree(name_of(0));
  std::vector<ptree*> made{tree.root};
  std::size_t length = tree.root->name.size();
  for (int i = 1; i < kNodes; ++i) {
    tree.cur->right = EmptyLink;
    tree.AddLeft(name_of(i));
    made.push_back(tree.cur);
    length += tree.cur->name.size();
  }
  tree.cur->left = tree.cur->right = EmptyLink;
  EXPECT_EQ(tree.NodeCount(), static_cast<std::size_t>(kNodes));
  EXPECT_EQ(tree.NameLength(), length);

  std::size_t i = 0;
  tree.ForEachNode([&](ptree& node) {
    ASSERT_LT(i, made.size());
    EXPECT_EQ(&node, made[i]);
    EXPECT_EQ(node.name, name_of(static_cast<int>(i)));
    ++i;
  });
  EXPECT_EQ(i, made.size());
  for (std::size_t k = 0; k + 1 < made.size(); ++k) {
    ASSERT_EQ(made[k]->left, made[k + 1]);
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
