// Standard output in large blocks. Every mode of lab7-list writes through
// one of these, so output of any size costs a few fixed buffers.
#pragma once

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string_view>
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
// blocks go to the file as they fill, one write each. A pipe given to the
// writer is widened to hold several blocks, so the program goes on making
// output while the reader takes the last ones, without a thread of its own.
// Once a write has failed, the block that fills next throws WriteFailed:
// output stops within one block.
class BlockWriter : public LineList {
 public:
  explicit BlockWriter(std::FILE* file);
  BlockWriter(const BlockWriter&) = delete;
  BlockWriter& operator=(const BlockWriter&) = delete;
  // Writes what is pending.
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

  // Writes what is pending to the file and flushes it; false once any write
  // has failed. It never throws.
  bool Flush();
  // A write has failed: nothing more reaches the file.
  bool Failed() const { return error_ != 0; }
  // The errno of the first failed write, or 0.
  int Error() const { return error_; }

  static constexpr std::size_t kBlockSize = 1 << 18;
  // What a pipe is widened to: four blocks.
  static constexpr std::size_t kPipeSize = 4 * kBlockSize;

 private:
  void WriteAcrossBlocks(std::string_view bytes);
  // Writes the full block; throws WriteFailed after a failed write.
  void NextBlock();
  void WriteNow(const char* bytes, std::size_t size);

  std::FILE* file_;
  std::vector<char> block_;
  std::size_t used_ = 0;
  int error_ = 0;
};

}  // namespace lab7::cli
