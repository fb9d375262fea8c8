#include "cli/json_writer.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <new>
#include <string>

#include <gtest/gtest.h>

// A sanitizer's allocator reports running out itself and stops the process.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define LAB7_SANITIZERS_MALLOC 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define LAB7_SANITIZERS_MALLOC 1
#endif
#endif

namespace lab7::cli {
namespace {

#ifndef LAB7_SANITIZERS_MALLOC
// The address space this process has mapped, in bytes.
std::size_t MappedBytes() {
  std::FILE* statm = std::fopen("/proc/self/statm", "r");
  unsigned long pages = 0;
  if (statm != nullptr) {
    if (std::fscanf(statm, "%lu", &pages) != 1) pages = 0;
    std::fclose(statm);
  }
  return pages * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

// With 32 MB of address space left, writes a JSON string of 256 MB into a
// buffer, or a record as deep as the writer's level stack then needs:
// exits 0 when std::bad_alloc comes out, 1 when the writing ends.
[[noreturn]] void WriteUntilMemoryRunsOut(bool deep) {
  const rlim_t limit = MappedBytes() + (32u << 20);
  const rlimit to{limit, limit};
  if (setrlimit(RLIMIT_AS, &to) != 0) _exit(3);
  try {
    JsonBuffer buffer;
    JsonWriterTo<JsonBuffer> json(buffer);
    if (deep) {
      for (int i = 0; i < 100'000'000; ++i) json.StartArray();
    } else {
      const std::string chunk(1 << 20, 'x');
      json.StartArray();
      for (int i = 0; i < 256; ++i) json.String(chunk.data(), chunk.size());
      json.EndArray();
    }
  } catch (const std::bad_alloc&) {
    _exit(0);
  }
  _exit(1);
}
#endif

TEST(JsonWriterDeathTest, ThrowsWhereMemoryRunsOutRatherThanWritingThroughNull) {
#ifdef LAB7_SANITIZERS_MALLOC
  GTEST_SKIP() << "the sanitizer's allocator stops the process where memory runs out";
#else
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The output buffer, and the writer's stack of open arrays and objects.
  EXPECT_EXIT(WriteUntilMemoryRunsOut(false), testing::ExitedWithCode(0), "");
  EXPECT_EXIT(WriteUntilMemoryRunsOut(true), testing::ExitedWithCode(0), "");
#endif
}

}  // namespace
}  // namespace lab7::cli
