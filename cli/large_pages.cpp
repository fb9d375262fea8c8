/*
 * Rounds a buffer's range inward to large-page bounds for madvise on Linux; elsewhere does
 * nothing.
 */
#include "cli/large_pages.h"

#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#include "tree/block_pool.h"

namespace lab7::cli {

void PreferLargePages(void* start, std::size_t size) {
#if defined(__linux__)
  const auto begin = reinterpret_cast<std::uintptr_t>(start);
  // With P for kLargePageSize, start P+1 and size 3P give 2P to 4P; without a whole page inside,
  // from >= to.
  const auto from = (begin + kLargePageSize - 1) / kLargePageSize * kLargePageSize;
  const auto to = (begin + size) / kLargePageSize * kLargePageSize;
  if (from < to) madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
#else
  static_cast<void>(start);
  static_cast<void>(size);
#endif
}

}  // namespace lab7::cli
