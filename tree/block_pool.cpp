#include "tree/block_pool.h"

#include <algorithm>
#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace lab7 {
namespace {

#if defined(__linux__)

std::size_t RoundUp(std::size_t size, std::size_t unit) {
  return (size + unit - 1) / unit * unit;
}

void* AllocatePages(std::size_t size) {
  // Large pages need a block aligned to their size: map one page more and
  // give back what lies before and after the aligned part.
  const std::size_t length = RoundUp(size, kLargePageSize);
  void* mapped = mmap(nullptr, length + kLargePageSize, PROT_READ | PROT_WRITE,
                      MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) throw std::bad_alloc();
  const auto start = reinterpret_cast<std::uintptr_t>(mapped);
  const std::uintptr_t aligned = RoundUp(start, kLargePageSize);
  if (aligned > start) munmap(mapped, aligned - start);
  if (const std::size_t tail = kLargePageSize - (aligned - start); tail > 0) {
    munmap(reinterpret_cast<void*>(aligned + length), tail);
  }
  void* block = reinterpret_cast<void*>(aligned);
  // Only a hint: without large pages the block works the same.
  madvise(block, length, MADV_HUGEPAGE);
  return block;
}

void FreePages(void* block, std::size_t size) { munmap(block, RoundUp(size, kLargePageSize)); }

#else

void* AllocatePages(std::size_t size) { return ::operator new(size); }

void FreePages(void* block, std::size_t) { ::operator delete(block); }

#endif

}  // namespace

void* AllocateBlock(std::size_t size) {
  return size >= kLargePageSize ? AllocatePages(size) : ::operator new(size);
}

void FreeBlock(void* block, std::size_t size) {
  if (size >= kLargePageSize) {
    FreePages(block, size);
  } else {
    ::operator delete(block);
  }
}

BytePool::~BytePool() {
  for (const Block& block : blocks_) FreeBlock(block.bytes, block.capacity);
}

void BytePool::Grow(std::size_t size) {
  // A kept block that is large enough comes first; one too small for this
  // run stays for the runs after it.
  while (used_ < blocks_.size() && blocks_[used_].capacity < size) ++used_;
  if (used_ == blocks_.size()) {
    const std::size_t doubled =
        blocks_.empty() ? 2 * kFirstBlock : std::min(2 * blocks_.back().capacity, kLargestBlock);
    const std::size_t capacity = std::max(size, doubled);
    blocks_.reserve(blocks_.size() + 1);
    blocks_.push_back({static_cast<char*>(AllocateBlock(capacity)), capacity});
  }
  const Block& block = blocks_[used_++];
  next_ = block.bytes;
  end_ = block.bytes + block.capacity;
}

void BytePool::ClearBlocks() {
  std::size_t kept = 0;
  std::size_t bytes = kFirstBlock;
  while (kept < blocks_.size() && bytes + blocks_[kept].capacity <= kKeptBytes) {
    bytes += blocks_[kept++].capacity;
  }
  for (std::size_t i = kept; i < blocks_.size(); ++i) {
    FreeBlock(blocks_[i].bytes, blocks_[i].capacity);
  }
  blocks_.resize(kept);
  used_ = 0;
  next_ = first_;
  end_ = first_ + kFirstBlock;
}

}  // namespace lab7
