// Large blocks of memory straight from the system, for the tree's nodes and
// the stacks' cells. A block's pages cost nothing until they are first
// written, and where the system has large pages the block asks for them, so
// a million-node tree takes a few dozen page faults instead of thousands.
#pragma once

#include <atomic>
#include <cstddef>
#include <vector>

namespace lab7 {

// Blocks at least this large are mapped on their own; smaller ones come from
// the heap, as they are not worth a mapping.
inline constexpr std::size_t kLargePageSize = std::size_t{2} << 20;

// Returns `size` bytes aligned for any object, untouched; throws
// std::bad_alloc when the system has no room.
void* AllocateBlock(std::size_t size);

// Gives back a block from AllocateBlock of the same `size`.
void FreeBlock(void* block, std::size_t size);

// Asks for large pages for the whole large pages inside [start, start+size),
// memory not yet written, such as a large string just reserved. Only a hint.
void PreferLargePages(void* start, std::size_t size);

// Makes the heap of malloc grow in steps of large pages, for a program that
// is about to make many small objects at once: a large tree's names too long
// to sit inside their nodes. Only a hint; where it cannot be given, nothing
// changes. Call it once, early, from the program's main thread.
void GrowHeapInLargePages();

// While one lives, a thread of its own writes in the large pages of each
// block from AllocateBlock of more than one large page, each one just
// before the program reaches it: a large tree's nodes are then made in
// memory already in place, the system's zeroing of fresh pages done beside
// the reader. The program says where it is with NoteLargePageReached; the
// thread keeps at most one large page ahead of that in each block, so the
// memory in use grows by at most that. Only a hint: where no thread can be
// had or the system cannot do it, nothing changes. Make and end it on the
// thread that makes and frees the blocks; one at a time.
class PagingAhead {
 public:
  PagingAhead();
  PagingAhead(const PagingAhead&) = delete;
  PagingAhead& operator=(const PagingAhead&) = delete;
  // Stops the thread; blocks made from then on are not paged in.
  ~PagingAhead();
};

namespace pages_internal {
inline std::atomic<const void*> large_page_reached{nullptr};
}  // namespace pages_internal

// The program, filling a block in order, has gone on into the large page
// that holds `at`. Costs one store; a block's filler calls it at each new
// large page, whether or not anything pages in.
inline void NoteLargePageReached(const void* at) {
  pages_internal::large_page_reached.store(at, std::memory_order_relaxed);
}

// Gives the pages of the heap's free memory back to the system, such as a
// large text's once its tree is built: a heap that grows in large steps
// keeps them otherwise. Only a hint.
void GiveFreeHeapBack();

// Blocks that one pool gave back, kept for the next pool of the same thread:
// a deep walk's stack then takes memory already in place instead of fresh
// pages. Each walk makes its own stack, and the three walks of a tree reach
// the same depth. Only pools of objects without destructors use a shelf.
class BlockShelf {
 public:
  BlockShelf() = default;
  BlockShelf(const BlockShelf&) = delete;
  BlockShelf& operator=(const BlockShelf&) = delete;
  ~BlockShelf() { Clear(); }

  // The shelf of this thread.
  static BlockShelf& ThisThread();

  void Put(void* block, std::size_t size) noexcept;
  // Takes the last block put, with its size; false when there is none.
  bool Take(void*& block, std::size_t& size);
  // Gives every block on the shelf back to the system.
  void Clear();

 private:
  struct Kept {
    void* block;
    std::size_t size;
  };
  std::vector<Kept> kept_;
};

}  // namespace lab7
