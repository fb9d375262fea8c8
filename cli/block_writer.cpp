#include "cli/block_writer.h"

namespace lab7::cli {

bool BlockWriter::Flush() {
  if (used_ > 0 && !failed_ &&
      std::fwrite(block_.data(), 1, used_, file_) != used_) {
    failed_ = true;
  }
  used_ = 0;
  return !failed_;
}

void BlockWriter::WriteLarge(std::string_view bytes) {
  Flush();
  if (bytes.size() < kBlockSize) {
    Write(bytes);
  } else if (!failed_ &&
             std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) {
    failed_ = true;
  }
}

}  // namespace lab7::cli
