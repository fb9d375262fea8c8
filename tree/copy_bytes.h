// Copying a short run of bytes, such as a name or a line, in line. For a
// few bytes the C library's memcpy costs more in its call than in the copy,
// and where it moves them with masked vector stores (AVX-512), a read of
// the copy soon after waits until they are written out: moves of whole
// words can hand their bytes straight to such a read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace lab7 {

// Copies `size` bytes, one to two Words of them, as the first and the last
// Word, which overlap where `size` is less than two.
template <typename Word>
inline void CopyFirstAndLastWord(char* to, const char* from, std::size_t size) {
  Word first, last;
  std::memcpy(&first, from, sizeof first);
  std::memcpy(&last, from + size - sizeof last, sizeof last);
  std::memcpy(to, &first, sizeof first);
  std::memcpy(to + size - sizeof last, &last, sizeof last);
}

// Copies `size` bytes from `from` to `to`, which do not overlap, reading and
// writing only those bytes: up to 64 in two to four overlapping moves of
// 4, 8 or 16 bytes, a longer run through memcpy.
inline void CopyBytes(char* to, const char* from, std::size_t size) {
  if (size > 16) {
    if (size > 64) {
      std::memcpy(to, from, size);
      return;
    }
    char head[16], tail[16];
    // The first and last 16 bytes, and for more than 32 the 16 after the
    // first and before the last.
    std::memcpy(head, from, 16);
    std::memcpy(tail, from + size - 16, 16);
    if (size > 32) {
      char head2[16], tail2[16];
      std::memcpy(head2, from + 16, 16);
      std::memcpy(tail2, from + size - 32, 16);
      std::memcpy(to + 16, head2, 16);
      std::memcpy(to + size - 32, tail2, 16);
    }
    std::memcpy(to, head, 16);
    std::memcpy(to + size - 16, tail, 16);
  } else if (size >= 8) {
    CopyFirstAndLastWord<std::uint64_t>(to, from, size);
  } else if (size >= 4) {
    CopyFirstAndLastWord<std::uint32_t>(to, from, size);
  } else {
    for (std::size_t i = 0; i < size; ++i) to[i] = from[i];
  }
}

}  // namespace lab7
