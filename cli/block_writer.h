// Standard output in large blocks. Every mode of lab7-list writes through
// one of these, so output of any size costs a few fixed buffers.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <deque>
#include <exception>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

#include "tree/output.h"

namespace lab7::cli {

// Thrown out of the writer's output functions once a write has failed, so
// that whatever is making the output stops at once.
class WriteFailed : public std::exception {
 public:
  explicit WriteFailed(int error) : error_(error) {}
  const char* what() const noexcept override { return "a write failed"; }
  int error() const { return error_; }  // its errno

 private:
  int error_;
};

// Writes bytes as they are; as a line list, each line and then "\n". Full
// blocks are written by a thread of the writer's own, so that the program
// goes on making output while the system takes the last block (into a pipe
// that is a copy and often a wait for the reader). Only one thread may call
// the writer's functions. Once a write has failed, the next block that fills
// throws WriteFailed: output stops within one block.
class BlockWriter : public LineList {
 public:
  explicit BlockWriter(std::FILE* file) : file_(file), block_(kBlockSize) {}
  BlockWriter(const BlockWriter&) = delete;
  BlockWriter& operator=(const BlockWriter&) = delete;
  // Writes what is pending, then stops the writing thread.
  ~BlockWriter() override;

  // A stream cannot take back what it has written: nothing to clear.
  void Clear() override {}
  void Add(std::string_view line) override {
    Write(line);
    Put('\n');
  }

  void Write(std::string_view bytes) {
    if (bytes.size() <= kBlockSize - used_) {
      std::memcpy(block_.data() + used_, bytes.data(), bytes.size());
      used_ += bytes.size();
    } else {
      WriteAcrossBlocks(bytes);
    }
  }
  void Put(char c) {
    if (used_ == kBlockSize) NextBlock();
    block_[used_++] = c;
  }

  // Hands what is pending to the file, flushes it and waits until it is
  // written; false once any write has failed. It never throws.
  bool Flush();
  // A write has failed: nothing more reaches the file.
  bool Failed() const { return error_.load() != 0; }
  // The errno of the first failed write, or 0.
  int Error() const { return error_.load(); }

  static constexpr std::size_t kBlockSize = 1 << 18;

 private:
  // Blocks made at most: the one being filled and those waiting or being
  // written.
  static constexpr std::size_t kBlocks = 4;

  struct Filled {
    std::vector<char> bytes;
    std::size_t used;
  };

  void WriteAcrossBlocks(std::string_view bytes);
  // HandOff() for a full block; throws WriteFailed after a failed write.
  void NextBlock();
  // Queues the current block for writing and makes an empty one current,
  // waiting for one to come back when all kBlocks are in use.
  void HandOff();
  void WriteBlocks();  // the writing thread
  void WriteNow(const char* bytes, std::size_t size);

  std::FILE* file_;
  std::vector<char> block_;
  std::size_t used_ = 0;
  std::atomic<int> error_{0};

  // Shared with the writing thread, under `mutex_`.
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Filled> queued_;
  std::vector<std::vector<char>> spare_;
  std::size_t blocks_made_ = 1;
  bool writing_ = false;  // the thread holds a block
  bool stopping_ = false;
  std::thread writer_;  // started with the first full block
};

}  // namespace lab7::cli
