// The linked binary tree of named nodes and the stack of node references on
// which every walk of the core rests. Nothing here recurses.
#pragma once

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace lab7 {

struct ptree;

// A link is undecided (nullptr), EmptyLink (the subtree "()"), or a child.
// EmptyLink is never followed.
inline ptree* const EmptyLink =
    reinterpret_cast<ptree*>(~static_cast<std::uintptr_t>(0));

// True when `link` refers to a node, i.e. is neither undecided nor empty.
inline bool IsChild(const ptree* link) {
  return link != nullptr && link != EmptyLink;
}

// Leading character of the name of a node that the path listing has entered.
inline constexpr char VisitedMark = '\0';

// The name carries the path listing's VisitedMark.
inline bool IsVisited(const std::string& name) {
  return !name.empty() && name.front() == VisitedMark;
}

struct ptree {
  std::string name;
  ptree* left = nullptr;
  ptree* right = nullptr;
};

// Hands out default-made objects of T from blocks that double in size, so a
// small pool stays small and a large one takes few allocations. Objects never
// move once made, and all of them go with the pool.
template <typename T>
class BlockPool {
 public:
  T* New() {
    if (blocks_.empty() || blocks_.back().used == block_size_) {
      block_size_ = block_size_ == 0 ? kFirstBlock
                                     : std::min(2 * block_size_, kLargestBlock);
      blocks_.push_back({std::make_unique<T[]>(block_size_), 0});
    }
    Block& block = blocks_.back();
    return &block.objects[block.used++];
  }

  // Calls f on every object made, in the order they were made.
  template <typename F>
  void ForEach(F&& f) {
    for (Block& block : blocks_) {
      for (std::size_t i = 0; i < block.used; ++i) f(block.objects[i]);
    }
  }

 private:
  static constexpr std::size_t kFirstBlock = 16;
  static constexpr std::size_t kLargestBlock = 1 << 16;

  struct Block {
    std::unique_ptr<T[]> objects;
    std::size_t used;
  };
  std::vector<Block> blocks_;
  std::size_t block_size_ = 0;  // of the newest block
};

// One cell of a TStack.
struct pcell {
  ptree* item;
  pcell* next;  // the cell below; nullptr for the bottom cell
};

// A stack of node references. It owns its cells, not the nodes. A popped
// cell goes back to the stack's own spare list for the next push, so a walk
// costs no allocation per step; the memory goes with the stack.
class TStack {
 public:
  TStack() = default;
  TStack(const TStack&) = delete;
  TStack& operator=(const TStack&) = delete;
  ~TStack() = default;

  void Push(ptree* p);
  // Removes and returns the top item; only called when NotEmpty().
  ptree* Pop();
  bool NotEmpty() const { return top != nullptr; }

  // Calls f on each item from the top down, for a watcher of a walk.
  template <typename F>
  void ForEachFromTop(F&& f) const {
    for (const pcell* cell = top; cell != nullptr; cell = cell->next) {
      f(static_cast<const ptree*>(cell->item));
    }
  }

 private:
  pcell* NewCell();

  pcell* top = nullptr;
  pcell* spare_ = nullptr;  // released cells, linked through `next`
  BlockPool<pcell> cells_;
};

// A tree with a cursor `cur`: the node that the current step of a walk works
// on. The tree owns its nodes, which it keeps in blocks in the order they
// were made, and releases them block by block, without recursion.
class Ttree {
 public:
  // Makes the root, named `name`, with both links undecided; cur is the root.
  explicit Ttree(std::string name);
  Ttree(const Ttree&) = delete;
  Ttree& operator=(const Ttree&) = delete;
  ~Ttree() = default;

  // Hangs a new node named `name` on cur's left (right) link, which must be
  // undecided, and moves cur to it. The new node's links are undecided.
  void AddLeft(std::string name);
  void AddRight(std::string name);

  // cur's left (right) link is decided: a child or EmptyLink.
  bool HasLeft() const { return cur->left != nullptr; }
  bool HasRight() const { return cur->right != nullptr; }

  // The name of cur's left (right) child begins with VisitedMark; only asked
  // when that link is a child, whose name is never empty.
  bool LeftVisited() const {
    assert(IsChild(cur->left));
    return IsVisited(cur->left->name);
  }
  bool RightVisited() const {
    assert(IsChild(cur->right));
    return IsVisited(cur->right->name);
  }

  // Puts VisitedMark in front of cur's name.
  void MarkVisited() { cur->name.insert(cur->name.begin(), VisitedMark); }

  // Calls f on every node, in the order they were made (root first).
  template <typename F>
  void ForEachNode(F&& f) {
    nodes_.ForEach(f);
  }

  ptree* root;
  ptree* cur;

 private:
  ptree* NewNode(std::string name);

  BlockPool<ptree> nodes_;
};

}  // namespace lab7
