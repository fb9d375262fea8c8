#include "tree/pages.h"

#include <sys/mman.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <optional>
#include <thread>
#include <vector>

namespace lab7 {
namespace {

#if !defined(MADV_POPULATE_WRITE)
#define MADV_POPULATE_WRITE 23
#endif

bool SystemCanPageIn() {
  const long page = sysconf(_SC_PAGESIZE);
  void* probe = mmap(nullptr, page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (probe == MAP_FAILED) return false;
  const bool can = madvise(probe, page, MADV_POPULATE_WRITE) == 0;
  munmap(probe, page);
  return can;
}

// Whether the first page of large page `index` of `block` is in memory.
bool InMemory(const char* block, std::size_t index) {
  unsigned char in = 0;
  return mincore(const_cast<char*>(block + index * kLargePageSize), 1, &in) == 0 &&
         (in & 1) != 0;
}

bool ComesIntoMemory(const char* block, std::size_t index) {
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!InMemory(block, index)) {
    if (std::chrono::steady_clock::now() > give_up) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

class PageInAheadTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!SystemCanPageIn()) GTEST_SKIP() << "the system cannot page memory in";
    paging_.emplace();
  }
  std::optional<PagingAhead> paging_;
};

TEST_F(PageInAheadTest, StaysOneLargePageAheadOfTheProgram) {
  constexpr std::size_t kPages = 8;
  char* block = static_cast<char*>(AllocateBlock(kPages * kLargePageSize));
  const auto settle = [] { std::this_thread::sleep_for(std::chrono::milliseconds(30)); };
  // The program is in the first page from the start: the second comes in.
  block[0] = 'a';
  EXPECT_TRUE(ComesIntoMemory(block, 1));
  settle();
  for (std::size_t page = 2; page < kPages; ++page) EXPECT_FALSE(InMemory(block, page)) << page;
  // Each page the program goes on into brings the next one in, and nothing
  // further.
  for (std::size_t page = 1; page + 1 < kPages; ++page) {
    block[page * kLargePageSize] = static_cast<char>('a' + page);
    NoteLargePageReached(block + page * kLargePageSize);
    EXPECT_TRUE(ComesIntoMemory(block, page + 1)) << page + 1;
    settle();
    for (std::size_t later = page + 2; later < kPages; ++later) {
      EXPECT_FALSE(InMemory(block, later)) << "in " << page << ": " << later;
    }
  }
  // What the pager wrote in reads as untouched memory; the program's bytes
  // are as written.
  for (std::size_t page = 0; page < kPages; ++page) {
    const char* at = block + page * kLargePageSize;
    EXPECT_EQ(at[0], page + 1 < kPages ? static_cast<char>('a' + page) : '\0') << page;
    EXPECT_EQ(at[kLargePageSize - 1], '\0') << page;
  }
  FreeBlock(block, kPages * kLargePageSize);
}

TEST_F(PageInAheadTest, BlocksGivenBackWhileBeingPagedInLoseNothingElse) {
  // Blocks filled side by side, some given back half written while the
  // pager works on them, their memory made again for new blocks.
  std::vector<std::size_t> sizes = {3 * kLargePageSize, 5 * kLargePageSize + 17,
                                    8 * kLargePageSize};
  for (int round = 0; round < 6; ++round) {
    std::vector<char*> blocks;
    for (const std::size_t size : sizes) blocks.push_back(static_cast<char*>(AllocateBlock(size)));
    for (std::size_t b = 0; b < blocks.size(); ++b) {
      const std::size_t upto = (round + b) % 2 == 0 ? sizes[b] : sizes[b] / 2;
      for (std::size_t at = 0; at < upto; at += 4096) {
        blocks[b][at] = static_cast<char>(b + round + 1);
        if (at % kLargePageSize == 0) NoteLargePageReached(blocks[b] + at);
      }
      for (std::size_t at = 0; at < sizes[b]; at += 4096) {
        ASSERT_EQ(blocks[b][at], at < upto ? static_cast<char>(b + round + 1) : '\0')
            << "round " << round << ", block " << b << ", at " << at;
      }
      if (upto < sizes[b]) {
        FreeBlock(blocks[b], sizes[b]);
        blocks[b] = nullptr;
      }
    }
    for (std::size_t b = 0; b < blocks.size(); ++b) {
      if (blocks[b] != nullptr) FreeBlock(blocks[b], sizes[b]);
    }
  }
}

TEST_F(PageInAheadTest, PagesNothingInOnceItGoes) {
  paging_.reset();
  char* block = static_cast<char*>(AllocateBlock(4 * kLargePageSize));
  block[0] = 'a';
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_FALSE(InMemory(block, 1));
  FreeBlock(block, 4 * kLargePageSize);
}

}  // namespace
}  // namespace lab7
