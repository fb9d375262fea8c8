#include "tree/pages.h"

#include <cstdint>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <cstdlib>
#include <vector>

namespace lab7 {
namespace {

std::size_t RoundUp(std::size_t size, std::size_t unit) {
  return (size + unit - 1) / unit * unit;
}

#if defined(__linux__)

// A block mapped on its own: untouched until written, and of large pages
// where the system has them.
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

void FreePages(void* block, std::size_t size) {
  munmap(block, RoundUp(size, kLargePageSize));
}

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

void PreferLargePages(void* start, std::size_t size) {
#if defined(__linux__)
  const auto from = RoundUp(reinterpret_cast<std::uintptr_t>(start), kLargePageSize);
  const auto to = (reinterpret_cast<std::uintptr_t>(start) + size) / kLargePageSize *
                  kLargePageSize;
  if (from < to) madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
#else
  static_cast<void>(start);
  static_cast<void>(size);
#endif
}

void GrowHeapInLargePages() {
#if defined(__linux__) && defined(__GLIBC__)
  // malloc keeps this much room at the top of its heap whenever it grows it
  // or gives memory back: one step, asked for large pages at once.
  constexpr std::size_t kStep = std::size_t{64} << 20;
  if (mallopt(M_TOP_PAD, static_cast<int>(kStep)) == 0) return;
  // Takes small pieces until the heap grows by one step (it has less than
  // a few pieces' room left of its first growth), then gives them back.
  constexpr std::size_t kPiece = std::size_t{64} << 10;
  char* const top = static_cast<char*>(sbrk(0));
  std::vector<void*> pieces;
  while (static_cast<char*>(sbrk(0)) == top && pieces.size() < 64) {
    void* piece = std::malloc(kPiece);
    if (piece == nullptr) break;
    pieces.push_back(piece);
  }
  char* const end = static_cast<char*>(sbrk(0));
  for (void* piece : pieces) std::free(piece);
  if (end > top) PreferLargePages(top, static_cast<std::size_t>(end - top));
#endif
}

void GiveFreeHeapBack() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

BlockShelf& BlockShelf::ThisThread() {
  thread_local BlockShelf shelf;
  return shelf;
}

void BlockShelf::Put(void* block, std::size_t size) noexcept {
  // Called as a stack goes: with no room to keep the block, it goes back.
  try {
    kept_.push_back({block, size});
  } catch (const std::bad_alloc&) {
    FreeBlock(block, size);
  }
}

bool BlockShelf::Take(void*& block, std::size_t& size) {
  if (kept_.empty()) return false;
  block = kept_.back().block;
  size = kept_.back().size;
  kept_.pop_back();
  return true;
}

void BlockShelf::Clear() {
  for (const Kept& kept : kept_) FreeBlock(kept.block, kept.size);
  kept_.clear();
}

}  // namespace lab7
