#include "tree/tree.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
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
  // The second round pushes onto a stack that has been filled and drained, so its cells are used
  // again.
  for (int round = 0; round < 2; ++round) {
    for (auto& node : nodes) stack.Push(&node);
    stack.Pop();
    stack.Push(&nodes.front());
    EXPECT_EQ(stack.Pop(), &nodes.front());
    // Starts at kDepth - 2 because the last node was already popped above, before the front node
    // took its place on top.
    for (int i = kDepth - 2; i >= 0; --i) {
      ASSERT_EQ(stack.Pop(), &nodes[static_cast<std::size_t>(i)]);
    }
    EXPECT_FALSE(stack.NotEmpty());
  }
}

TEST(TStackTest, StacksInARowShareCellMemoryButNeverItems) {
  // Each stack's cells outgrow several blocks; the blocks of a stack that
  // has gone serve the next one, while a stack still in use keeps its own.
  constexpr int kDepth = 300'000;
  std::vector<ptree> nodes(kDepth);
  TStack kept;
  for (int i = 0; i < kDepth; i += 2) kept.Push(&nodes[static_cast<std::size_t>(i)]);
  for (int round = 0; round < 3; ++round) {
    TStack stack;
    for (auto& node : nodes) stack.Push(&node);
    if (round == 1) {
      // A tree released mid-walk empties the shelf, not this stack.
      Ttree released("T");
    }
    for (int i = kDepth - 1; i >= 0; --i) {
      ASSERT_EQ(stack.Pop(), &nodes[static_cast<std::size_t>(i)]) << round;
    }
    EXPECT_FALSE(stack.NotEmpty());
  }
  for (int i = (kDepth - 1) / 2 * 2; i >= 0; i -= 2) {
    ASSERT_EQ(kept.Pop(), &nodes[static_cast<std::size_t>(i)]);
  }
  EXPECT_FALSE(kept.NotEmpty());
}

// How the first objects to reach each large page of a pool's blocks began.
struct PagesReached {
  std::size_t starting_on_the_page = 0;
  std::size_t ending_on_the_page = 0;
};

// Fills blocks of several large pages, which are mapped on their own,
// aligned to a large page, and checks that the object that first reaches a
// large page is noted, with an address of its own in that page, and that no
// other object is. (Objects in the first, small blocks, which come from the
// heap, are not looked at.)
template <typename T>
PagesReached CheckLargePagesNoted() {
  BlockPool<T> pool;
  std::set<std::uintptr_t> reached;
  const T* previous = nullptr;
  bool in_large_block = false;
  const void* last_note = nullptr;
  PagesReached pages;
  for (std::size_t i = 0; i < (std::size_t{24} << 20) / sizeof(T); ++i) {
    const T* object = pool.New();
    const auto at = reinterpret_cast<std::uintptr_t>(object);
    if (previous == nullptr || object != previous + 1) {
      in_large_block = at % kLargePageSize == 0;
    }
    previous = object;
    const std::uintptr_t first = at / kLargePageSize;
    const std::uintptr_t last = (at + sizeof(T) - 1) / kLargePageSize;
    bool reaches_new_page = false;
    for (std::uintptr_t page = first; page <= last; ++page) {
      reaches_new_page |= reached.insert(page).second;
    }
    const void* note = pages_internal::large_page_reached.load();
    if (in_large_block && reaches_new_page) {
      const auto noted = reinterpret_cast<std::uintptr_t>(note);
      EXPECT_TRUE(noted >= at && noted < at + sizeof(T)) << i;
      EXPECT_EQ(noted / kLargePageSize, last) << i;
      ++(first == last ? pages.starting_on_the_page : pages.ending_on_the_page);
    } else if (in_large_block) {
      EXPECT_EQ(note, last_note) << i;
    }
    last_note = note;
  }
  return pages;
}

TEST(BlockPoolTest, NotesEachLargePageItsObjectsGoOnInto) {
  // A node is 48 bytes: every third large page of a block begins with a
  // node of its own, the others with a node that only ends there.
  const PagesReached nodes = CheckLargePagesNoted<ptree>();
  EXPECT_GE(nodes.starting_on_the_page, 2u);
  EXPECT_GE(nodes.ending_on_the_page, 4u);
  // A stack cell is 16 bytes: every large page begins with a cell.
  const PagesReached cells = CheckLargePagesNoted<pcell>();
  EXPECT_GE(cells.starting_on_the_page, 6u);
  EXPECT_EQ(cells.ending_on_the_page, 0u);
}

TEST(TtreeTest, KeepsEveryNodeWhereItWasMadeWithItsWholeName) {
  // Names short enough to sit in the node and long ones that the name keeps
  // elsewhere; enough nodes for blocks of every size. Leak checkers see the
  // long names go with the tree.
  constexpr int kNodes = 200'000;
  auto name_of = [](int i) {
    // Lengths run from 1 to 40 and letters from a to z: i = 39 gives 40 letters 'n', i = 40 a
    // single 'o'.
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
  // Written as k + 1 < size because the last node has no child to compare.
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
  // The length 2 is needed: without it the string would end at the leading zero byte and be empty.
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
      // Shape 0 goes only left, shape 1 only right, and shape 2 alternates, beginning with left at
      // i = 0.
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
    // Each node has at most one child, so following whichever link is a child visits them all;
    // EmptyLink at the bottom ends the loop.
    for (const ptree* p = tree.root; IsChild(p);
         p = IsChild(p->left) ? p->left : p->right) {
      ++nodes;
    }
    EXPECT_EQ(nodes, kDepth + 1);
  }
}

}  // namespace
}  // namespace lab7
