// RapidJSON's writer and string buffer with memory that throws
// std::bad_alloc where it runs out, as the rest of the program's does:
// RapidJSON's own allocator hands on the null pointer and writes through it.
#pragma once

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstddef>
#include <cstdlib>
#include <new>

namespace lab7::cli {

class ThrowingJsonAllocator {
 public:
  static const bool kNeedFree = true;
  void* Malloc(std::size_t size) {
    if (size == 0) return nullptr;
    if (void* memory = std::malloc(size)) return memory;
    throw std::bad_alloc();
  }
  // On a failure `original` stays as it was, for its owner to free.
  void* Realloc(void* original, std::size_t, std::size_t new_size) {
    if (new_size == 0) {
      std::free(original);
      return nullptr;
    }
    if (void* memory = std::realloc(original, new_size)) return memory;
    throw std::bad_alloc();
  }
  static void Free(void* memory) { std::free(memory); }
  bool operator==(const ThrowingJsonAllocator&) const { return true; }
  bool operator!=(const ThrowingJsonAllocator&) const { return false; }
};

using JsonBuffer = rapidjson::GenericStringBuffer<rapidjson::UTF8<>, ThrowingJsonAllocator>;

template <typename Stream>
using JsonWriterTo =
    rapidjson::Writer<Stream, rapidjson::UTF8<>, rapidjson::UTF8<>, ThrowingJsonAllocator>;

}  // namespace lab7::cli
