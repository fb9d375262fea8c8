// Copying a short run of bytes, such as a name, in line: for a few bytes
// the C library's memcpy costs more in its call than in the copy.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace lab7 {

// Copies `size` bytes from `from` to `to`, which do not overlap. Reads and
// writes only those bytes: a run of 8 to 16 takes two overlapping 8-byte
// moves, of 4 to 7 two 4-byte ones; a longer run goes to memcpy.
inline void CopyBytes(char* to, const char* from, std::size_t size) {
  if (size >= 8) {
    if (size > 16) {
      std::memcpy(to, from, size);
      return;
    }
    std::uint64_t head, tail;
    std::memcpy(&head, from, 8);
    std::memcpy(&tail, from + size - 8, 8);
    std::memcpy(to, &head, 8);
    std::memcpy(to + size - 8, &tail, 8);
  } else if (size >= 4) {
    std::uint32_t head, tail;
    std::memcpy(&head, from, 4);
    std::memcpy(&tail, from + size - 4, 4);
    std::memcpy(to, &head, 4);
    std::memcpy(to + size - 4, &tail, 4);
  } else {
    for (std::size_t i = 0; i < size; ++i) to[i] = from[i];
  }
}

}  // namespace lab7
