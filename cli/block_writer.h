// Standard output in large blocks. Every mode of lab7-list writes through
// one of these, so output of any size costs one fixed buffer.
#pragma once

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

#include "tree/output.h"

namespace lab7::cli {

// Writes bytes as they are; as a line list, each line and then "\n".
class BlockWriter : public LineList {
 public:
  explicit BlockWriter(std::FILE* file) : file_(file), block_(kBlockSize) {}
  BlockWriter(const BlockWriter&) = delete;
  BlockWriter& operator=(const BlockWriter&) = delete;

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
      WriteLarge(bytes);
    }
  }
  void Put(char c) {
    if (used_ == kBlockSize) Flush();
    block_[used_++] = c;
  }

  // Hands what is pending to the file; false once any write has failed.
  bool Flush();
  // A write has failed: nothing more reaches the file.
  bool Failed() const { return failed_; }

 private:
  static constexpr std::size_t kBlockSize = 1 << 18;

  void WriteLarge(std::string_view bytes);

  std::FILE* file_;
  std::vector<char> block_;
  std::size_t used_ = 0;
  bool failed_ = false;
};

}  // namespace lab7::cli
