#include "cli/block_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <string>

#include "tests/cli/full_device.h"

namespace lab7::cli {
namespace {

TEST(BlockWriterTest, WritesEverythingInOrderAcrossBlocks) {
  FullDevice device{.room = std::size_t{64} << 20};
  std::FILE* file = Open(device);
  std::string expected;
  {
    BlockWriter out(file);
    for (int i = 0; expected.size() < 5 * BlockWriter::kBlockSize; ++i) {
      const std::string line = "line " + std::to_string(i) + std::string(i % 300, 'x');
      out.Add(line);
      expected += line + "\n";
    }
    out.Write(std::string(BlockWriter::kBlockSize * 2 + 7, 'y'));  // wider than a block
    expected += std::string(BlockWriter::kBlockSize * 2 + 7, 'y');
    EXPECT_TRUE(out.Flush());
    EXPECT_EQ(out.Error(), 0);
  }
  std::fclose(file);
  EXPECT_TRUE(device.taken == expected);
}

// A line and its line break that end just before, at or just after a
// block's end, or a line that ends there and leaves its line break to the
// next block.
TEST(BlockWriterTest, AddsLinesThatMeetTheEndOfABlock) {
  for (const std::size_t line_end : {BlockWriter::kBlockSize - 2, BlockWriter::kBlockSize - 1,
                                     BlockWriter::kBlockSize, BlockWriter::kBlockSize + 1}) {
    FullDevice device{.room = std::size_t{4} << 20};
    std::FILE* file = Open(device);
    const std::string before(line_end - 10, 'a');
    const std::string line(10, 'b');
    {
      BlockWriter out(file);
      out.Write(before);
      out.Add(line);
      out.Add("after");
      EXPECT_TRUE(out.Flush());
    }
    std::fclose(file);
    EXPECT_TRUE(device.taken == before + line + "\nafter\n") << line_end;
  }
}

TEST(BlockWriterTest, StopsTheOutputWithinABlockOfAFailedWrite) {
  // Lines, and one item far wider than a block, after a device that fills.
  for (const std::size_t item : {std::size_t{100}, 3 * BlockWriter::kBlockSize + 1}) {
    FullDevice device{.room = 3 * BlockWriter::kBlockSize / 2};
    std::atomic<std::size_t> made{0};
    device.made = &made;
    std::FILE* file = Open(device);
    const std::string bytes(item, 'x');
    bool stopped = false;
    {
      BlockWriter out(file);
      try {
        for (int i = 0; i < 100'000; ++i) {
          out.Write(bytes);
          made += bytes.size();
        }
      } catch (const WriteFailed& failed) {
        stopped = true;
        EXPECT_EQ(failed.error(), ENOSPC);
      }
      EXPECT_TRUE(out.Failed());
      EXPECT_FALSE(out.Flush());  // never throws
    }
    std::fclose(file);
    ASSERT_TRUE(stopped) << item;
    ASSERT_TRUE(device.failed) << item;
    // What was made after the failure: at most the block being filled, and
    // the item that was being written into it.
    EXPECT_LE(made.load() - device.made_at_failure, BlockWriter::kBlockSize + item) << item;
  }
}

TEST(BlockWriterTest, ReportsAFailureOfASmallOutputOnFlush) {
  FullDevice device{.room = 3};
  std::FILE* file = Open(device);
  {
    BlockWriter out(file);
    out.Add("four");  // fits in the first block: nothing written yet
    EXPECT_FALSE(out.Failed());
    EXPECT_FALSE(out.Flush());
    EXPECT_EQ(out.Error(), ENOSPC);
  }
  std::fclose(file);
  EXPECT_EQ(device.taken, "");
}

TEST(BlockWriterTest, WidensAPipeToHoldSeveralBlocks) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  std::FILE* file = fdopen(ends[1], "w");
  ASSERT_NE(file, nullptr);
  std::size_t most = BlockWriter::kPipeSize;  // what the system lets anyone ask
  if (std::FILE* limit = std::fopen("/proc/sys/fs/pipe-max-size", "r")) {
    if (std::fscanf(limit, "%zu", &most) != 1) most = BlockWriter::kPipeSize;
    std::fclose(limit);
  }
  {
    BlockWriter out(file);
    EXPECT_GE(static_cast<std::size_t>(fcntl(ends[1], F_GETPIPE_SZ)),
              std::min(BlockWriter::kPipeSize, most));
    out.Add("through the pipe");
  }
  std::fclose(file);
  char read_back[64] = {};
  EXPECT_EQ(read(ends[0], read_back, sizeof read_back), 17);
  EXPECT_STREQ(read_back, "through the pipe\n");
  close(ends[0]);
}

}  // namespace
}  // namespace lab7::cli
