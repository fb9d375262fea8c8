// Standard output in large blocks. Every mode of lab7-list writes through
// one of these, so output of any size costs a few fixed buffers.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <string_view>

#include "tree/copy_bytes.h"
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

// Where a BlockWriter without a file puts its blocks.
class BlockReceiver {
 public:
  virtual ~BlockReceiver() = default;
  // Takes the first `size` bytes of `block` and leaves in `block` another
  // block to fill. May throw WriteFailed once the output has failed.
  virtual void Take(std::unique_ptr<char[]>& block, std::size_t size) = 0;
};

// Writes bytes as they are; as a line list, each line and then "\n". Full
// blocks go to the file as they fill, one write each. A pipe given to the
// writer is widened to hold several blocks, so the program goes on making
// output while the reader takes the last ones, without a thread of its own.
// Once a write has failed, the block that fills next throws WriteFailed:
// output stops within one block.
class BlockWriter : public LineList {
 public:
  using Block = std::unique_ptr<char[]>;

  explicit BlockWriter(std::FILE* file);
  // Hands each full block to `receiver`, and the block begun at Flush,
  // in place of writing them: a worker's output goes on as it is made.
  explicit BlockWriter(BlockReceiver& receiver);
  BlockWriter(const BlockWriter&) = delete;
  BlockWriter& operator=(const BlockWriter&) = delete;
  // Writes what is pending; a receiver's writer hands nothing more over.
  ~BlockWriter() override;

  // A stream cannot take back what it has written: nothing to clear.
  void Clear() override {}
  void Add(std::string_view line) override {
    // Most lines fit in the block with their line break: one check for both.
    if (line.size() < kBlockSize - used_) {
      char* const at = block_.get() + used_;
      CopyBytes(at, line.data(), line.size());
      at[line.size()] = '\n';
      used_ += line.size() + 1;
    } else {
      Write(line);
      Put('\n');
    }
  }

  void Write(std::string_view bytes) {
    if (bytes.size() <= kBlockSize - used_) {
      std::memcpy(block_.get() + used_, bytes.data(), bytes.size());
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
  // has failed. It never throws, but for a receiver's writer, which hands
  // the block begun over, even an empty one, and throws what Take throws.
  bool Flush();
  // Writes what is pending, then `bytes` from where they are, uncopied.
  // Never throws: Failed() tells.
  void WriteDirect(std::string_view bytes);
  // Bytes written since the last block went to the file or the receiver.
  std::size_t pending() const { return used_; }
  // Keeps only the first `size` of those bytes.
  void DropPendingAfter(std::size_t size) { used_ = std::min(used_, size); }
  // A write has failed: nothing more reaches the file.
  bool Failed() const { return error_ != 0; }
  // The errno of the first failed write, or 0.
  int Error() const { return error_; }

  static constexpr std::size_t kBlockSize = 1 << 18;
  // A block of kBlockSize bytes, not yet written, so not yet in memory.
  static Block NewBlock() { return std::make_unique_for_overwrite<char[]>(kBlockSize); }
  // What a pipe is widened to: four blocks.
  static constexpr std::size_t kPipeSize = 4 * kBlockSize;

 private:
  void WriteAcrossBlocks(std::string_view bytes);
  // Writes the full block; throws WriteFailed after a failed write.
  void NextBlock();
  void WriteNow(const char* bytes, std::size_t size);

  std::FILE* file_ = nullptr;
  BlockReceiver* receiver_ = nullptr;
  Block block_;
  std::size_t used_ = 0;
  int error_ = 0;
};

}  // namespace lab7::cli
