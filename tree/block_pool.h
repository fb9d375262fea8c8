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
// move once made, and all of them go with the pool, or with Clear. The
// first block is part of the pool itself: a small tree, or a shallow walk's
// stack, takes no allocation at all.
template <typename T>
class BlockPool {
 public:
  BlockPool() = default;
  BlockPool(const BlockPool&) = delete;
  BlockPool& operator=(const BlockPool&) = delete;
  ~BlockPool() {
    DestroyAll();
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
    for (T *object = First(), *end = used_ == 0 ? next_ : First() + kFirstBlock;
         object != end; ++object) {
      f(*object);
    }
    for (std::size_t i = 0; i < used_; ++i) {
      const Block& block = blocks_[i];
      for (T *object = block.objects, *end = i + 1 == used_ ? next_ : block.objects + block.capacity;
           object != end; ++object) {
        f(*object);
      }
    }
  }

  // Lets every object go. The blocks of the first kKeptBytes stay for the
  // objects made next: a pool that makes one small tree after another
  // allocates nothing after the first.
  void Clear() {
    DestroyAll();
    if (blocks_.empty()) {  // a small pool's case
      next_ = First();
      return;
    }
    std::size_t kept = 0;
    std::size_t bytes = sizeof first_;
    while (kept < blocks_.size() && bytes + blocks_[kept].capacity * sizeof(T) <= kKeptBytes) {
      bytes += blocks_[kept++].capacity * sizeof(T);
    }
    for (std::size_t i = kept; i < blocks_.size(); ++i) {
      FreeBlock(blocks_[i].objects, blocks_[i].capacity * sizeof(T));
    }
    blocks_.resize(kept);
    used_ = 0;
    next_ = First();
    end_ = next_ + kFirstBlock;
  }

 private:
  static constexpr std::size_t kFirstBlock = 16;
  // Blocks grow to 16 MiB.
  static constexpr std::size_t kLargestBlock = (std::size_t{16} << 20) / sizeof(T);
  static constexpr std::size_t kKeptBytes = std::size_t{64} << 10;

  struct Block {
    T* objects;
    std::size_t capacity;
  };

  T* First() { return std::launder(reinterpret_cast<T*>(first_)); }

  void DestroyAll() {
    if constexpr (!std::is_trivially_destructible_v<T>) {
      ForEach([](T& object) { object.~T(); });
    }
  }

  void Grow() {
    if (used_ == blocks_.size()) {
      blocks_.reserve(blocks_.size() + 1);
      const std::size_t capacity = blocks_.empty()
                                       ? 2 * kFirstBlock
                                       : std::min(2 * blocks_.back().capacity, kLargestBlock);
      blocks_.push_back({static_cast<T*>(AllocateBlock(capacity * sizeof(T))), capacity});
    }
    const Block& block = blocks_[used_++];
    next_ = block.objects;
    end_ = block.objects + block.capacity;
  }

  alignas(T) unsigned char first_[kFirstBlock * sizeof(T)];
  std::vector<Block> blocks_;  // the blocks after the first, kept ones too
  std::size_t used_ = 0;       // how many of blocks_ hold objects
  T* next_ = First();          // where the next object goes, in the newest block
  T* end_ = First() + kFirstBlock;  // the end of the newest block
};

// Hands out runs of bytes, such as the names of a tree, in blocks that
// double in size as BlockPool's do; a run longer than the next block is a
// block of its own. The first block is part of the pool.
class BytePool {
 public:
  BytePool() = default;
  BytePool(const BytePool&) = delete;
  BytePool& operator=(const BytePool&) = delete;
  ~BytePool();

  // Room for `size` bytes, valid until the next Room or Clear; Keep(n)
  // keeps its first n bytes, which never move after.
  char* Room(std::size_t size) {
    if (size > static_cast<std::size_t>(end_ - next_)) Grow(size);
    return next_;
  }
  void Keep(std::size_t size) { next_ += size; }
  // Where the next Room begins while it fits.
  const char* Next() const { return next_; }

  // Lets every run go; the blocks of the first kKeptBytes stay, as in
  // BlockPool::Clear. Inline for a small pool's case, one small tree after
  // another.
  void Clear() {
    if (blocks_.empty()) {
      next_ = first_;
      return;
    }
    ClearBlocks();
  }

 private:
  static constexpr std::size_t kFirstBlock = 256;
  static constexpr std::size_t kLargestBlock = std::size_t{16} << 20;
  static constexpr std::size_t kKeptBytes = std::size_t{64} << 10;

  struct Block {
    char* bytes;
    std::size_t capacity;
  };

  // Moves on to a block with room for `size` bytes.
  void Grow(std::size_t size);
  // Clear's case of a pool that has blocks besides the first.
  void ClearBlocks();

  char first_[kFirstBlock];
  std::vector<Block> blocks_;  // the blocks after the first, kept ones too
  std::size_t used_ = 0;       // how many of blocks_ were begun
  char* next_ = first_;
  char* end_ = first_ + kFirstBlock;
};

}  // namespace lab7
