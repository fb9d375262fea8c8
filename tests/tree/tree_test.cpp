/*
 * Checks the pointer stack and the tree directly, on trees built by hand through the cursor.
 * AddLeft and AddRight hang a new node on the one at cur and move cur to it, so repeated adds make
 * a chain, and a test sets cur back to root to give it a second child or to look at its children.
 * A link is nullptr while undecided, EmptyLink for a decided absence, or a real node. Many checks
 * concern memory: nodes stay where they were made, name bytes do not move, and a cleared tree can
 * be built again.
 */
#include "tree/tree.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "tree/listings.h"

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
  // The second round pushes into a stack that the first one filled and emptied.
  for (int round = 0; round < 2; ++round) {
    for (auto& node : nodes) stack.Push(&node);
    stack.Pop();
    stack.Push(&nodes.front());
    EXPECT_EQ(stack.Pop(), &nodes.front());
    // The node at kDepth - 1 went with the Pop above, so the next one down is kDepth - 2.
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
  // Lengths run from 1 to 40 and letters from a to z: name 41 is "pp", as 41 % 40 is 1 and 41 % 26
  // is 15.
  auto name_of = [](int i) {
    return std::string(static_cast<std::size_t>(1 + i % 40), static_cast<char>('a' + i % 26));
  };
  Ttree tree(name_of(0));
  std::vector<ptree*> made{tree.root};
  std::size_t length = tree.root->name.size();
  for (int i = 1; i < kNodes; ++i) {
    // The right link is decided first, because AddLeft moves cur away from this node.
    tree.cur->right = EmptyLink;
    tree.AddLeft(name_of(i));
    made.push_back(tree.cur);
    length += tree.cur->name.size();
  }
  tree.cur->left = tree.cur->right = EmptyLink;
  EXPECT_EQ(tree.NodeCount(), static_cast<std::size_t>(kNodes));
  EXPECT_EQ(tree.NameLength(), length);

  std::size_t i = 0;
  // ForEachNode goes in order of creation, so the i-th node visited must be the i-th made.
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

// HasLeft and HasRight ask whether the link is decided, not whether a node hangs there; IsChild
// tells EmptyLink from a real node.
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
  // The mark is a zero byte before the name, so the length is given: a plain literal would end at
  // that zero.
  EXPECT_EQ(tree.cur->name, std::string("\0B", 2));
  tree.cur = tree.root;
  EXPECT_TRUE(tree.LeftVisited());

  tree.AddRight("C");
  tree.cur = tree.root;
  EXPECT_FALSE(tree.RightVisited());
}

TEST(TtreeTest, MarkVisitedMovesNoByteAndTouchesNoOtherName) {
  Ttree tree("A");
  tree.AddLeft("B");
  tree.AddRight("C");
  const char* const bytes = tree.cur->name.data();
  tree.MarkVisited();
  EXPECT_EQ(tree.cur->name, std::string("\0C", 2));
  // The marked name starts one byte earlier, so the byte before a name must belong to no other
  // name.
  EXPECT_EQ(tree.cur->name.data() + 1, bytes);
  EXPECT_EQ(tree.root->left->name, "B");  // made just before, its bytes just before
  std::string path = "A -> B -> C";
  CutPath(path, tree.cur, tree.cur);
  EXPECT_EQ(tree.cur->name, "C");
  EXPECT_EQ(tree.cur->name.data(), bytes);
}

TEST(TtreeTest, TakesOverANameCutInItsRoomAndCopiesAnyOther) {
  Ttree tree("root");
  // Only three of the five bytes asked for are used; a name that starts at the room's address is
  // taken over in place.
  char* const room = tree.NameRoom(5);
  std::memcpy(room, "cut", 3);
  tree.AddLeft(std::string_view(room, 3));
  EXPECT_EQ(tree.cur->name.data(), room);
  // A name longer than any block so far, then short ones after it: each
  // stays whole where it was put.
  std::string typed(3 << 20, 'x');
  tree.AddLeft(typed);
  EXPECT_NE(tree.cur->name.data(), typed.data());
  // Overwriting the source shows that the node holds its own copy: names[2] must still be all x.
  typed.assign(typed.size(), 'y');
  for (int i = 0; i < 1000; ++i) tree.AddRight(std::to_string(i));
  std::vector<std::string> names;
  tree.ForEachNode([&](ptree& node) { names.emplace_back(node.name); });
  ASSERT_EQ(names.size(), 1003u);
  EXPECT_EQ(names[1], "cut");
  EXPECT_EQ(names[2], std::string(3 << 20, 'x'));
  EXPECT_EQ(names[1002], "999");
  // "root" and "cut" give 4 + 3; the numbers 0 to 999 have 10 + 180 + 2700 = 2890 digits.
  EXPECT_EQ(tree.NameLength(), 4 + 3 + (3u << 20) + 2890);
}

TEST(TtreeTest, ClearLeavesNoNodeAndTheNextTreeIsWhole) {
  // Trees of one node to several blocks of nodes and names, one after the
  // other in the same memory.
  Ttree tree;
  EXPECT_EQ(tree.root, nullptr);
  for (const int nodes : {1, 40, 5000, 3, 200'000, 17}) {
    tree.MakeRoot("r" + std::to_string(nodes));
    for (int i = 1; i < nodes; ++i) tree.AddLeft(std::string(1 + i % 30, 'a' + i % 26));
    std::size_t seen = 0;
    // Gathers the result for the whole tree, so that one expectation reports it instead of one for
    // every node.
    bool whole = true;
    tree.ForEachNode([&](ptree& node) {
      whole = whole && (seen == 0 ? node.name == "r" + std::to_string(nodes)
                                  : node.name == std::string(1 + seen % 30, 'a' + seen % 26));
      ++seen;
    });
    EXPECT_EQ(seen, static_cast<std::size_t>(nodes));
    EXPECT_TRUE(whole) << nodes << " nodes";
    EXPECT_EQ(tree.NodeCount(), static_cast<std::size_t>(nodes));
    tree.Clear();
    EXPECT_EQ(tree.root, nullptr);
    EXPECT_EQ(tree.NodeCount(), 0u);
    EXPECT_EQ(tree.NameLength(), 0u);
    seen = 0;
    tree.ForEachNode([&](ptree&) { ++seen; });
    EXPECT_EQ(seen, 0u);
  }
  // A name longer than the small blocks kept, then short ones.
  const std::string long_name(20'000, 'L');
  tree.MakeRoot(long_name);
  for (int i = 0; i < 100; ++i) tree.AddLeft(std::string(8, 'a' + i % 26));
  EXPECT_EQ(tree.root->name, long_name);
  EXPECT_EQ(tree.root->left->name, "aaaaaaaa");
}

TEST(TtreeTest, BuildsMillionDeepTreesOfEveryShape) {
  // Each tree goes at the end of its round: a recursive release would
  // overflow the stack there, and LeakSanitizer (the sanitizer build) sees
  // that every node goes.
  constexpr int kDepth = 1'000'000;
  for (int shape = 0; shape < 3; ++shape) {
    Ttree tree("root");
    for (int i = 0; i < kDepth; ++i) {
      // Shape 0 goes left only, shape 1 right only, and shape 2 alternates, starting with left.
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
    // Each node has at most one child, so taking left if it is a child and right otherwise follows
    // the whole chain; EmptyLink on both sides ends it.
    for (const ptree* p = tree.root; IsChild(p);
         p = IsChild(p->left) ? p->left : p->right) {
      ++nodes;
    }
    EXPECT_EQ(nodes, kDepth + 1);
  }
}

}  // namespace
}  // namespace lab7
