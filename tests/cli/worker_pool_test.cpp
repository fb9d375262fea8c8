#include "cli/worker_pool.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <new>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "cli/block_writer.h"
#include "cli/filter.h"
#include "cli/input.h"
#include "testing/tree_gen.h"
#include "tests/cli/full_device.h"
#include "tests/cli/input_feed.h"
#include "text/cp1251.h"
#include "tree/tree.h"

// The sanitizers bring their own operator new.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define LAB7_SANITIZERS_NEW 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define LAB7_SANITIZERS_NEW 1
#endif
#endif

// Out of memory on demand: while armed, a tree's node block of 16,384
// nodes cannot be had on any thread but the test's own, so a worker that
// builds a tree of more nodes runs out of memory there.
namespace {
std::atomic<bool> fail_node_blocks{false};
// Whether the test's own thread, where the pool's reader runs, fails too.
std::atomic<bool> fail_on_test_thread{false};
}  // namespace

#ifndef LAB7_SANITIZERS_NEW
namespace {
const std::thread::id test_thread = std::this_thread::get_id();
constexpr std::size_t kFailedBlock = 16'384 * sizeof(lab7::ptree);
}  // namespace

void* operator new(std::size_t size) {
  if (size == kFailedBlock && fail_node_blocks.load() &&
      (fail_on_test_thread.load() || std::this_thread::get_id() != test_thread)) {
    throw std::bad_alloc();
  }
  if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
  throw std::bad_alloc();
}
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
#endif

namespace lab7::cli {
namespace {

// What a run of --lines gave: its result, and standard output with the
// messages where they came between its bytes (both went to one file).
struct Listed {
  LinesDone done = LinesDone::kAllBuilt;
  std::string output;

  bool operator==(const Listed&) const = default;
};

void PrintTo(const Listed& listed, std::ostream* os) {
  *os << "done " << static_cast<int>(listed.done) << ", " << listed.output.size()
      << " bytes: " << listed.output.substr(0, 400);
}

std::string ReadBack(std::FILE* file) {
  std::fflush(file);
  std::rewind(file);
  std::string text;
  char buffer[1 << 16];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) {
    text.append(buffer, n);
  }
  return text;
}

Listed ListOnOneThread(const std::string& input, const Options& options) {
  InputFeed feed(input, false, 0);
  std::FILE* file = std::tmpfile();
  Listed listed;
  {
    BlockWriter out(file);
    LineReader in(feed.fd());
    listed.done = WriteEachLine(in, options, out, file);
    EXPECT_TRUE(out.Flush());
  }
  listed.output = ReadBack(file);
  std::fclose(file);
  return listed;
}

Listed ListInPool(const std::string& input, const Options& options, std::size_t workers,
                  const PoolLimits& limits, bool through_pipe, unsigned seed = 1) {
  InputFeed feed(input, through_pipe, seed);
  std::FILE* file = std::tmpfile();
  Listed listed;
  {
    BlockWriter out(file);
    int read_error = 0;
    listed.done = WriteEachLineInPool(feed.fd(), options, workers, out, file, read_error, limits);
    EXPECT_EQ(read_error, 0);
    EXPECT_TRUE(out.Flush());
  }
  listed.output = ReadBack(file);
  std::fclose(file);
  return listed;
}

Options LinesOptions(OutputMode mode, bool trace = false) {
  Options options;
  options.per_line = true;
  options.mode = mode;
  options.trace = trace;
  options.max_steps = 40;
  return options;
}

struct Mode {
  const char* name;
  Options options;
};

const std::vector<Mode>& EveryMode() {
  static const std::vector<Mode> modes = {
      {"plain", LinesOptions(OutputMode::kListing)},
      {"json", LinesOptions(OutputMode::kJson)},
      {"draw", LinesOptions(OutputMode::kDraw)},
      {"dot", LinesOptions(OutputMode::kDot)},
      {"trace", LinesOptions(OutputMode::kListing, true)},
      {"trace json", LinesOptions(OutputMode::kJson, true)},
  };
  return modes;
}

TEST(WorkerPoolTest, WritesWhatOneThreadWritesForAnyInput) {
  // Batches of a few lines, and workers with two blocks each, so that the
  // batches' ends fall everywhere and workers wait on the writer.
  // Lines of 300 bytes or more are listed on the reader's thread, between
  // the workers' batches, in the second.
  const PoolLimits limits[] = {{.batch_bytes = 64, .blocks_per_worker = 2},
                               {.batch_bytes = 1000, .blocks_per_worker = 3,
                                .large_line_bytes = 300},
                               {}};
  for (unsigned seed = 1; seed <= 6; ++seed) {
    const std::string input = MakeTreeLines(seed, 150);
    for (const Mode& mode : EveryMode()) {
      const Listed expected = ListOnOneThread(input, mode.options);
      for (const std::size_t workers : {2, 3, 8}) {
        for (const PoolLimits& limit : limits) {
          for (const bool through_pipe : {false, true}) {
            EXPECT_EQ(ListInPool(input, mode.options, workers, limit, through_pipe, seed),
                      expected)
                << mode.name << ", seed " << seed << ", " << workers << " workers, batches of "
                << limit.batch_bytes << (through_pipe ? ", through a pipe" : ", from a file");
          }
        }
      }
    }
  }
}

TEST(WorkerPoolTest, CutsBatchesAtAnyLineBreak) {
  const std::string tree = ToUtf8(MakeTreeText(TreeShape::kRandom, 3000));
  struct {
    const char* name;
    std::string input;
    std::size_t batch_bytes;
  } const cases[] = {
      // Two lines of 8 bytes fill a batch exactly, to its last line break.
      {"a batch ends at a line's end", "(A()())\n(B()())\n(C()())\n(D()())\n(E()())\n", 16},
      {"a line longer than a batch", "(A()())\n" + tree + "\n(B()())\n", 64},
      {"a long line first and last, with no break", tree + "\n(A()())\n" + tree, 100},
      {"no line break at all", "(A(B()())())", 4},
      {"only line breaks", "\n\n\r\n\n", 2},
      {"nothing", "", 16},
  };
  const Options options = LinesOptions(OutputMode::kListing);
  for (const auto& c : cases) {
    const Listed expected = ListOnOneThread(c.input, options);
    for (const bool through_pipe : {false, true}) {
      // The long lines on a worker, and on the reader's thread.
      for (const std::size_t large_line : {std::size_t{1} << 20, std::size_t{1000}}) {
        EXPECT_EQ(ListInPool(c.input, options, 3,
                             {.batch_bytes = c.batch_bytes, .large_line_bytes = large_line},
                             through_pipe),
                  expected)
            << c.name << ", lines from " << large_line << " bytes on the reader's thread";
      }
    }
  }
}

TEST(WorkerPoolTest, ListsALineOfAMegabyteOrMoreFromAStringOfItsOwn) {
  // Such a line goes to a string that its tree keeps, its CR and byte order
  // mark dropped as from any line; its block is the one its text gives.
  const std::string large = ToUtf8(MakeTreeText(TreeShape::kRandom, 120'000));
  ASSERT_GE(large.size(), kOwnedLineBytes);
  const std::string input =
      "(A()())\n\xEF\xBB\xBF" + large + "\r\n(B()())\n" + large + "\n(C()())";
  for (const Mode& mode : EveryMode()) {
    std::FILE* file = std::tmpfile();
    {
      BlockWriter out(file);
      std::string refusal;
      KeptTree kept;
      for (std::size_t number = 1; const std::string_view line :
           {std::string_view("(A()())"), std::string_view(large), std::string_view("(B()())"),
            std::string_view(large), std::string_view("(C()())")}) {
        WriteLine(line, number++, mode.options, out, refusal, kept);
      }
    }
    const std::string expected = ReadBack(file);
    std::fclose(file);
    EXPECT_EQ(ListOnOneThread(input, mode.options).output, expected) << mode.name;
    // Under a limit on address space the pool hands back at the first such
    // line, and the reader lists from there on alone.
    for (const bool alone : {false, true}) {
      for (const bool through_pipe : {false, true}) {
        EXPECT_EQ(ListInPool(input, mode.options, 3, {.large_lines_alone = alone}, through_pipe)
                      .output,
                  expected)
            << mode.name << (through_pipe ? ", through a pipe" : ", from a file")
            << (alone ? ", listed alone" : "");
      }
    }
  }
}

TEST(WorkerPoolTest, StreamsATreeWhoseListingFillsManyBlocks) {
  // One worker's output far past its blocks: it waits for the writer, and
  // the next lines' workers wait for it, in order.
  std::string input;
  for (int i = 0; i < 4; ++i) {
    input += ToUtf8(MakeTreeText(TreeShape::kCaterpillar, 1500, i + 1)) + "\n(A()())\n";
  }
  // The listing and the JSON records hold every path; the other modes are
  // far shorter.
  for (const Mode& mode : {EveryMode()[0], EveryMode()[1]}) {
    const Listed expected = ListOnOneThread(input, mode.options);
    ASSERT_GT(expected.output.size(), 8 * BlockWriter::kBlockSize) << mode.name;
    EXPECT_EQ(ListInPool(input, mode.options, 4, {.batch_bytes = 256, .blocks_per_worker = 2},
                         true),
              expected)
        << mode.name;
  }
}

TEST(WorkerPoolTest, StopsReadingAndListingSoonAfterAWriteFails) {
  // Input without end, through a pipe, into a device that fills: the pool
  // must stop reading and throw, with the workers stopped, not hang.
  struct sigaction ignore {}, kept {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, &kept);
  const std::string line = ToUtf8(MakeTreeText(TreeShape::kRandom, 200)) + "\n";
  for (const Mode& mode : EveryMode()) {
    int ends[2];
    ASSERT_EQ(pipe2(ends, O_CLOEXEC), 0);
    std::atomic<std::size_t> fed{0};
    std::thread feeder([&, to = ends[1]] {
      // Enough to fail the test, not to hang it, if the pool reads on.
      while (fed < std::size_t{64} << 20) {
        const ssize_t n = write(to, line.data(), line.size());
        if (n <= 0) break;
        fed += static_cast<std::size_t>(n);
      }
      close(to);
    });
    FullDevice device{.room = 3 * BlockWriter::kBlockSize};
    std::FILE* file = Open(device);
    int error = 0;
    {
      BlockWriter out(file);
      int read_error = 0;
      const PoolLimits limits{.batch_bytes = 4096, .blocks_per_worker = 2};
      try {
        WriteEachLineInPool(ends[0], mode.options, 4, out, file, read_error, limits);
      } catch (const WriteFailed& failed) {
        error = failed.error();
      }
    }
    close(ends[0]);  // the feeder's next write fails
    feeder.join();
    std::fclose(file);
    EXPECT_EQ(error, ENOSPC) << mode.name;
    EXPECT_LE(device.taken.size(), device.room) << mode.name;
    // What was read: the batches in flight (2 per worker and 2 more) and
    // what the pipe held, far from all the feeder could give.
    EXPECT_LT(fed.load(), std::size_t{8} << 20) << mode.name;
  }
  sigaction(SIGPIPE, &kept, nullptr);
}

TEST(WorkerPoolTest, ListsAloneWhatItsThreadsRunOutOfMemoryFor) {
#ifdef LAB7_SANITIZERS_NEW
  GTEST_SKIP() << "the sanitizer's operator new cannot be replaced";
#endif
  // No thread of the pool can have the large tree's node block, while the
  // lines after it are listed by other workers. Where the reader's thread
  // can have it, as -j 1 could, every line is listed; where it cannot
  // either, the answers before the line are written, and no more.
  std::string before;
  for (int i = 0; i < 300; ++i) before += ToUtf8(MakeTreeText(TreeShape::kRandom, 30, i)) + "\n";
  const std::string large = ToUtf8(MakeTreeText(TreeShape::kRandom, 20'000)) + "\n";
  const std::string after = before;
  // The feeder of the pipe finds it closed once the pool stops reading.
  struct sigaction ignore {}, kept {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, &kept);
  for (const Mode& mode : {EveryMode()[0], EveryMode()[1]}) {
    const Listed all = ListOnOneThread(before + large + after, mode.options);
    const Listed answers_before = ListOnOneThread(before, mode.options);
    for (const bool reader_runs_out : {false, true}) {
      // The large line alone in its batch, and amid others.
      for (const std::size_t batch_bytes : {std::size_t{4096}, std::size_t{1} << 20}) {
        for (const bool through_pipe : {false, true}) {
          const std::string what = std::string(mode.name) + (reader_runs_out ? ", the reader too" : "") +
                                   ", batches of " + std::to_string(batch_bytes) +
                                   (through_pipe ? ", through a pipe" : ", from a file");
          InputFeed feed(before + large + after, through_pipe, 1);
          std::FILE* file = std::tmpfile();
          bool ran_out = false;
          {
            BlockWriter out(file);
            int read_error = 0;
            fail_on_test_thread = reader_runs_out;
            fail_node_blocks = true;
            try {
              WriteEachLineInPool(feed.fd(), mode.options, 4, out, file, read_error,
                                  {.batch_bytes = batch_bytes});
            } catch (const std::bad_alloc&) {
              ran_out = true;
            }
            fail_node_blocks = false;
          }
          EXPECT_EQ(ran_out, reader_runs_out) << what;
          EXPECT_EQ(ReadBack(file), reader_runs_out ? answers_before.output : all.output)
              << what;
          std::fclose(file);
        }
      }
    }
  }
  sigaction(SIGPIPE, &kept, nullptr);
}

TEST(WorkerPoolTest, GoesOnWithTheThreadsThatCanBeStarted) {
  // From no thread at all (listed as -j 1 lists) to the writer alone, the
  // writer and one worker, and a few.
  const std::string input = MakeTreeLines(3, 150);
  for (const Mode& mode : EveryMode()) {
    const Listed expected = ListOnOneThread(input, mode.options);
    for (const std::size_t threads : {0, 1, 2, 3}) {
      for (const bool through_pipe : {false, true}) {
        EXPECT_EQ(ListInPool(input, mode.options, 8,
                             {.batch_bytes = 256, .blocks_per_worker = 2,
                              .startable_threads = threads},
                             through_pipe),
                  expected)
            << mode.name << ", " << threads << " threads";
      }
    }
  }
}

// The run of a line that runs out of memory on the first `times` threads that
// list it: what it gave, or that std::bad_alloc came out.
struct OutOfMemoryRun {
  Listed listed;
  bool ran_out = false;
};

OutOfMemoryRun ListRunningOut(const std::string& input, const Options& options,
                              std::size_t line, std::size_t times, bool through_pipe) {
  InputFeed feed(input, through_pipe, 1);
  std::FILE* file = std::tmpfile();
  OutOfMemoryRun run;
  {
    BlockWriter out(file);
    int read_error = 0;
    try {
      run.listed.done = WriteEachLineInPool(
          feed.fd(), options, 4, out, file, read_error,
          {.batch_bytes = 2048, .blocks_per_worker = 2, .line_out_of_memory = line,
           .listings_out_of_memory = times});
    } catch (const std::bad_alloc&) {
      run.ran_out = true;
    }
    out.Flush();
  }
  run.listed.output = ReadBack(file);
  std::fclose(file);
  return run;
}

TEST(WorkerPoolTest, KeepsARefusalThatTheWriterListedBeforeItRanOut) {
  // The one worker runs out at line 5 and leaves; the writer lists on from
  // there, refuses line 7 and runs out at line 12; the reader lists the rest.
  // The run still ends as refused.
  std::string input;
  for (int i = 1; i <= 20; ++i) input += i == 7 ? "(A()())xyz\n" : "(A(B()())())\n";
  for (const Mode& mode : EveryMode()) {
    const Listed expected = ListOnOneThread(input, mode.options);
    ASSERT_EQ(expected.done, LinesDone::kSomeRefused);
    for (const bool through_pipe : {false, true}) {
      EXPECT_EQ(ListInPool(input, mode.options, 1,
                           {.startable_threads = 2, .line_out_of_memory = 5,
                            .listings_out_of_memory = 1, .later_line_out_of_memory = 12},
                           through_pipe),
                expected)
          << mode.name << (through_pipe ? ", through a pipe" : ", from a file");
    }
  }
}

TEST(WorkerPoolTest, AThreadOutOfMemoryLeavesItsLinesToTheNext) {
  // Line 40's listing fills blocks, so part of it is out before it fails.
  std::string input = MakeTreeLines(5, 39);
  input += ToUtf8(MakeTreeText(TreeShape::kCaterpillar, 1500, 7)) + "\n";
  input += MakeTreeLines(6, 60);
  struct sigaction ignore {}, kept {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, &kept);
  for (const Mode& mode : EveryMode()) {
    const Listed expected = ListOnOneThread(input, mode.options);
    for (const std::size_t line : {1, 40, 41, 99}) {
      for (const bool through_pipe : {false, true}) {
        // Its worker runs out, and the writer lists it; then the writer runs
        // out too, every thread hands its lines back, and the reader lists
        // it once more, alone.
        for (const std::size_t times : {1, 2}) {
          const OutOfMemoryRun run = ListRunningOut(input, mode.options, line, times, through_pipe);
          EXPECT_FALSE(run.ran_out) << mode.name << ", line " << line << ", " << times;
          EXPECT_EQ(run.listed, expected) << mode.name << ", line " << line << ", " << times;
        }
        // Then the reader alone runs out: the answers before the line are out.
        const OutOfMemoryRun run = ListRunningOut(input, mode.options, line, 3, through_pipe);
        EXPECT_TRUE(run.ran_out) << mode.name << ", line " << line;
        Listed before = ListOnOneThread(input.substr(0, [&] {
          std::size_t at = 0;
          for (std::size_t n = 1; n < line; ++n) at = input.find('\n', at) + 1;
          return at;
        }()), mode.options);
        EXPECT_TRUE(run.listed.output.starts_with(before.output))
            << mode.name << ", line " << line;
        // What the line itself began is -j 1's too.
        EXPECT_TRUE(expected.output.starts_with(run.listed.output))
            << mode.name << ", line " << line;
      }
    }
  }
  sigaction(SIGPIPE, &kept, nullptr);
}

// The CPUs the kernel says this thread may run on, read from its own list
// in /proc ("0-3,8,10-11"), not through the affinity calls UsableCpus makes.
std::size_t CpusInProcList() {
  std::ifstream status("/proc/thread-self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (!line.starts_with("Cpus_allowed_list:")) continue;
    std::istringstream list(line.substr(line.find(':') + 1));
    std::size_t count = 0;
    std::string range;
    while (std::getline(list, range, ',')) {
      unsigned first = 0, last = 0;
      const int read = std::sscanf(range.c_str(), "%u-%u", &first, &last);
      count += read == 2 ? last - first + 1 : 1;
    }
    return count;
  }
  ADD_FAILURE() << "no Cpus_allowed_list in /proc/thread-self/status";
  return 0;
}

TEST(WorkerPoolTest, CountsTheCpusThisProcessMayUse) {
  const std::size_t listed = CpusInProcList();
  EXPECT_EQ(UsableCpus(), listed);
  cpu_set_t all;
  ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
  int first = -1, last = -1;
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
    if (!CPU_ISSET(cpu, &all)) continue;
    if (first < 0) first = cpu;
    last = cpu;
  }
  ASSERT_GE(first, 0);
  // Masks of a known size: one CPU; the first and the last allowed, apart
  // when there are more than two.
  struct Mask {
    const char* name;
    int cpus[2];
    std::size_t count;
  } const masks[] = {{"one", {first, first}, 1}, {"first and last", {first, last}, 2}};
  for (const Mask& mask : masks) {
    if (mask.count > listed) continue;
    cpu_set_t set;
    CPU_ZERO(&set);
    for (const int cpu : mask.cpus) CPU_SET(cpu, &set);
    ASSERT_EQ(sched_setaffinity(0, sizeof set, &set), 0) << mask.name;
    EXPECT_EQ(UsableCpus(), mask.count) << mask.name;
    EXPECT_EQ(CpusInProcList(), mask.count) << mask.name;
  }
  ASSERT_EQ(sched_setaffinity(0, sizeof all, &all), 0);
  EXPECT_EQ(UsableCpus(), listed);
}

}  // namespace
}  // namespace lab7::cli
