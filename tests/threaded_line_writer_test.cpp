#include "cli/threaded_line_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "tests/full_device.h"

namespace lab7::cli {
namespace {

// One line as a walk gives it: the hint before it, if any, then the line.
struct HintedLine {
  std::string text;
  std::size_t hint = 0;  // 0: no hint
};

std::size_t SharedLength(const std::string& a, const std::string& b) {
  return static_cast<std::size_t>(
      std::mismatch(a.begin(), a.begin() + std::min(a.size(), b.size()), b.begin()).first -
      a.begin());
}

// Root-to-leaf paths as a walk lists them: each line keeps a random part of
// the last one and adds new names. The hint is at most what really stays,
// and sometimes less, as a walk's own count may be.
std::vector<HintedLine> Paths(std::size_t bytes, unsigned seed) {
  std::mt19937 random(seed);
  std::vector<HintedLine> lines;
  std::string path;  // the last line; none before the first
  std::size_t total = 0;
  while (total < bytes) {
    std::string next = path.substr(0, random() % (path.size() + 1));
    for (unsigned n = random() % 4; n-- > 0;) next += " -> n" + std::to_string(random() % 100000);
    if (next.empty()) next = "root";
    const std::size_t shared = SharedLength(path, next);
    lines.push_back({next, random() % 4 == 0 ? shared / 2 : shared});
    total += next.size() + 1;
    path = next;
  }
  return lines;
}

std::vector<HintedLine> Unhinted(std::size_t count, std::size_t width) {
  std::vector<HintedLine> lines;
  for (std::size_t i = 0; i < count; ++i) {
    lines.push_back({"name" + std::to_string(i) + std::string(i % width, 'x')});
  }
  return lines;
}

std::vector<HintedLine> Repeated(const std::string& line, std::size_t count) {
  std::vector<HintedLine> lines(count, {line, line.size()});
  lines.front().hint = 0;
  return lines;
}

struct ListingCase {
  const char* name;
  std::vector<HintedLine> lines;
};

std::vector<ListingCase> Listings() {
  const std::size_t block = ThreadedLineWriter::kBlockSize;
  // Lines wider than a block, once the writer thread runs: one after a
  // path it begins with, one that keeps all of it and one that keeps part
  // of it, then paths again.
  std::vector<HintedLine> wide = Paths(20 * block, 2);
  const std::string huge = wide.back().text + std::string(2 * block + 5, 'w');
  wide.push_back({huge, SharedLength(wide.back().text, huge)});
  wide.push_back({huge, huge.size()});
  wide.push_back({huge.substr(0, block) + "!", block});
  wide.push_back({huge.substr(0, block / 2) + "?", block / 2});
  for (HintedLine& line : Paths(5 * block, 4)) wide.push_back(line);
  // A line of more than half a block while the first block is still
  // growing: that block, smaller than the others, goes round with them, and
  // lines as long come after it.
  std::vector<HintedLine> long_early = {{"A", 0}, {std::string(block / 2 + 100, 'l'), 0}};
  for (int i = 0; i < 40; ++i) long_early.push_back({std::string(block / 2 + 100 + i, 'm'), 0});
  for (HintedLine& line : Paths(8 * block, 5)) long_early.push_back(line);
  // The same before any thread: a wide line first.
  std::vector<HintedLine> wide_first = {{huge, 0}, {huge.substr(0, 9) + "x", 9}, {"A", 0}};
  return {
      {"a few lines, written without a thread", {{"A", 0}, {"A -> B", 1}, {"A -> C", 5}}},
      {"paths of many blocks", Paths(20 * block, 1)},
      {"lines with no hints", Unhinted(300'000, 40)},
      {"lines wider than a block", wide},
      {"a wide line first", wide_first},
      {"lines of more than half a block early on", long_early},
      {"the same line again and again", Repeated("A -> B -> C", 200'000)},
  };
}

TEST(ThreadedLineWriterTest, WritesEveryLineWholeAndInOrder) {
  for (const ListingCase& listing : Listings()) {
    FullDevice device{.room = std::size_t{256} << 20};
    std::FILE* file = Open(device);
    // What the filter does: its own lines first, then the writer's.
    std::string expected = "first\n";
    {
      BlockWriter out(file);
      out.Add("first");
      ThreadedLineWriter lines(out);
      for (const HintedLine& line : listing.lines) {
        if (line.hint != 0) lines.NextSharesPrefix(line.hint);
        lines.Add(line.text);
        expected += line.text + "\n";
      }
      lines.Finish();
      out.Add("last");
      expected += "last\n";
      EXPECT_TRUE(out.Flush()) << listing.name;
    }
    std::fclose(file);
    EXPECT_EQ(device.taken.size(), expected.size()) << listing.name;
    EXPECT_TRUE(device.taken == expected) << listing.name;
  }
}

TEST(ThreadedLineWriterTest, StopsTheWalkWithinAFewBlocksOfAFailedWrite) {
  FullDevice device{.room = ThreadedLineWriter::kBlockSize};
  std::atomic<std::size_t> made{0};
  device.made = &made;
  std::FILE* file = Open(device);
  const std::string line(100, 'x');
  bool stopped = false;
  {
    BlockWriter out(file);
    ThreadedLineWriter lines(out);
    try {
      for (int i = 0; i < 1'000'000; ++i) {
        lines.Add(line);
        made += line.size() + 1;
      }
      lines.Finish();
    } catch (const WriteFailed& failed) {
      stopped = true;
      EXPECT_EQ(failed.error(), ENOSPC);
    }
    EXPECT_TRUE(out.Failed());
  }
  std::fclose(file);
  ASSERT_TRUE(stopped);
  ASSERT_TRUE(device.failed);
  // Made after the failure: at most the blocks in the writer's hands and the
  // one being filled, and the output block being written.
  EXPECT_LE(made.load() - device.made_at_failure,
            (ThreadedLineWriter::kBlocks + 1) * ThreadedLineWriter::kBlockSize +
                BlockWriter::kBlockSize);
}

TEST(ThreadedLineWriterTest, WritesWhatItWasGivenWhenTheWalkStopsEarly) {
  // The walk stops (a failed allocation, say) without Finish: the writer
  // goes, with the lines it was handed written whole, and nothing hangs.
  FullDevice device{.room = std::size_t{64} << 20};
  std::FILE* file = Open(device);
  std::string all;
  {
    BlockWriter out(file);
    {
      ThreadedLineWriter lines(out);
      for (const HintedLine& line : Paths(10 * ThreadedLineWriter::kBlockSize, 3)) {
        if (line.hint != 0) lines.NextSharesPrefix(line.hint);
        lines.Add(line.text);
        all += line.text + "\n";
      }
    }
    EXPECT_TRUE(out.Flush());
  }
  std::fclose(file);
  EXPECT_FALSE(device.taken.empty());
  EXPECT_LT(device.taken.size(), all.size());
  EXPECT_TRUE(all.starts_with(device.taken));
  EXPECT_TRUE(device.taken.ends_with("\n"));
}

}  // namespace
}  // namespace lab7::cli
