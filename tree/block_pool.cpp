#include "tree/block_pool.h"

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

}  // namespace lab7
