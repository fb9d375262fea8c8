// A line list that hands its lines to a thread of its own, which writes them
// through a BlockWriter: a large listing is copied and written while the
// walk that makes it goes on.
#pragma once

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <exception>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "cli/block_writer.h"
#include "tree/output.h"

namespace lab7::cli {

// Lines are kept front-coded: a line that begins as the line before (as the
// walk hints through NextSharesPrefix) costs the walk only the bytes that
// changed, and the writer thread makes each line whole again for `out`.
// The thread starts with the first full block, so a short listing never
// starts one; where no thread can be had, the lines are written here. A
// line wider than a block is written here too, once the writer has written
// everything before it: a copy of it on either side would cost its size in
// memory again.
// From the first Add until Finish returns, `out` is the writer's alone.
// After a failed write, the next full block throws WriteFailed.
class ThreadedLineWriter : public LineList {
 public:
  explicit ThreadedLineWriter(BlockWriter& out) : out_(out) {}
  ThreadedLineWriter(const ThreadedLineWriter&) = delete;
  ThreadedLineWriter& operator=(const ThreadedLineWriter&) = delete;
  // Lets the writer thread write what it was given, and waits for it.
  ~ThreadedLineWriter() override;

  // Puts every line added into `out`. Throws what the writer met, such as
  // WriteFailed after a failed write.
  void Finish();

  // A stream cannot take back what it has written: nothing to clear.
  void Clear() override {}
  void NextSharesPrefix(std::size_t length) override { shared_ = length; }
  void Add(std::string_view line) override {
    if (kHeader + line.size() > kBlockSize) {
      AddWide(line);
      return;
    }
    // After a wide line, the line is coded whole, whatever its hint.
    const std::size_t shared = last_line_here_ ? 0 : std::min(shared_, line.size());
    shared_ = 0;
    last_line_here_ = false;
    const std::string_view rest = line.substr(shared);
    const std::size_t size = kHeader + rest.size();
    if (block_.size() - used_ < size) MakeRoom(size);
    char* const at = block_.data() + used_;
    Put32(at, shared);
    Put32(at + 4, rest.size());
    std::memcpy(at + kHeader, rest.data(), rest.size());
    used_ += size;
  }

  // A full block: eight of them circulate between the two threads.
  static constexpr std::size_t kBlockSize = std::size_t{1} << 18;
  static constexpr std::size_t kBlocks = 8;

 private:
  // Each line is its shared length, the length of the rest, then the rest.
  static constexpr std::size_t kHeader = 8;
  static void Put32(char* at, std::size_t value) {
    const auto bits = static_cast<std::uint32_t>(value);
    std::memcpy(at, &bits, sizeof bits);
  }

  struct Coded {
    std::vector<char> bytes;
    std::size_t used;
  };

  // Makes room for `size` more bytes, at most a block: grows the first block
  // up to its full size, then hands each full block over for an empty one.
  void MakeRoom(std::size_t size);
  void AddWide(std::string_view line);
  // Hands the block over for an empty one, once one is written, or once
  // every block is (then `out` is free); without a thread, writes it here.
  void HandOver(bool until_all_written);
  bool StartWriter();
  void WriteHandedOver();
  // Makes the lines coded in [at, end) whole and adds them to `out`.
  void Expand(const char* at, const char* end);

  BlockWriter& out_;
  std::vector<char> block_;
  std::size_t used_ = 0;
  std::size_t shared_ = 0;
  bool last_line_here_ = false;  // the last line was wide, so line_ lacks it
  bool no_thread_ = false;  // none could be started: Expand runs here
  std::string line_;        // the last line made whole, for the next one

  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Coded> full_;   // handed over, oldest first
  std::vector<Coded> empty_;  // written, oldest first, for the walk to fill again
  bool last_ = false;         // no more blocks will come
  bool done_ = false;         // the writer thread has stopped
  std::exception_ptr failure_;
  std::thread writer_;
};

}  // namespace lab7::cli
