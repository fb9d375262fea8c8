#include "cli/large_pages.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "tree/block_pool.h"

namespace lab7::cli {

void PreferLargePages(void* start, std::size_t size) {
#if defined(__linux__)
  const auto begin = reinterpret_cast<std::uintptr_t>(start);
  const auto from = (begin + kLargePageSize - 1) / kLargePageSize * kLargePageSize;
  const auto to = (begin + size) / kLargePageSize * kLargePageSize;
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

}  // namespace lab7::cli
