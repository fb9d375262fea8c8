// The one allocator of the core: objects made in place in blocks, for the
// tree's nodes and the stacks' cells.
#pragma once

#include <algorithm>
#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace lab7 {

// From this size on a block is mapped on its own, aligned to and asking for
// the system's large pages, so a million-node tree takes a few dozen page
// faults instead of thousands; a smaller one comes from the heap.
inline constexpr std::size_t kLargePageSize = std::size_t{2} << 20;

// Returns `size` bytes aligned for any object, untouched; throws
// std::bad_alloc when the system has no room.
void* AllocateBlock(std::size_t size);

// Gives back a block from AllocateBlock of the same `size`.
void FreeBlock(void* block, std::size_t size);

// Hands out objects of T, each made in place in blocks that double in size,
// so a small pool stays small and a large one takes few allocations. A block
// is memory the objects are made in, not a row of objects made in advance:
// each page is first written when an object is made there. Objects never
// move once made, and all of them go with the pool. The first block is part
// of the pool itself: a small tree, or a shallow walk's stack, takes no
// allocation at all.
template <typename T>
class BlockPool {
 public:
  BlockPool() = default;
  BlockPool(const BlockPool&) = delete;
  BlockPool& operator=(const BlockPool&) = delete;
  ~BlockPool() {
    if constexpr (!std::is_trivially_destructible_v<T>) {
      ForEach([](T& object) { object.~T(); });
    }
    for (const Block& block : blocks_) FreeBlock(block.objects, block.capacity * sizeof(T));
  }

  template <typename... Args>
  T* New(Args&&... args) {
    if (next_ == end_) Grow();
    return new (next_++) T{std::forward<Args>(args)...};
  }

  // Calls f on every object made, in the order they were made.
  template <typename F>
  void ForEach(F&& f) {
    if (next_ == nullptr) return;
    for (T *object = First(), *end = blocks_.empty() ? next_ : First() + kFirstBlock;
         object != end; ++object) {
      f(*object);
    }
    for (const Block& block : blocks_) {
      for (T *object = block.objects, *end = EndOf(block); object != end; ++object) f(*object);
    }
  }

 private:
  static constexpr std::size_t kFirstBlock = 16;
  // Blocks grow to 16 MiB.
  static constexpr std::size_t kLargestBlock = (std::size_t{16} << 20) / sizeof(T);

  struct Block {
    T* objects;
    std::size_t capacity;
  };

  T* First() { return std::launder(reinterpret_cast<T*>(first_)); }

  // The end of the objects made in `block`: the newest is filled up to next_.
  T* EndOf(const Block& block) const {
    return &block == &blocks_.back() ? next_ : block.objects + block.capacity;
  }

  void Grow() {
    if (next_ == nullptr) {
      next_ = First();
      end_ = next_ + kFirstBlock;
      return;
    }
    blocks_.reserve(blocks_.size() + 1);
    const std::size_t capacity = blocks_.empty()
                                     ? 2 * kFirstBlock
                                     : std::min(2 * blocks_.back().capacity, kLargestBlock);
    T* const objects = static_cast<T*>(AllocateBlock(capacity * sizeof(T)));
    blocks_.push_back({objects, capacity});
    next_ = objects;
    end_ = objects + capacity;
  }

  alignas(T) unsigned char first_[kFirstBlock * sizeof(T)];
  std::vector<Block> blocks_;  // the blocks after the first
  T* next_ = nullptr;  // where the next object goes, in the newest block
  T* end_ = nullptr;   // the end of the newest block
};

}  // namespace lab7
