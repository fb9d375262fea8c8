#include "cli/block_writer.h"

#if defined(__linux__)
#include <fcntl.h>
#endif
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <utility>

namespace lab7::cli {

BlockWriter::BlockWriter(BlockReceiver& receiver)
    : receiver_(&receiver), block_(NewBlock()) {}

BlockWriter::BlockWriter(std::FILE* file) : file_(file), block_(NewBlock()) {
#if defined(__linux__)
  // A pipe holds 64 KiB unless asked for more: with room for several blocks
  // the reader of a large output seldom waits for the next, nor the writer
  // for the reader. Only a wish; a pipe that stays narrow works the same.
  struct stat st;
  const int fd = fileno(file);
  if (fd >= 0 && fstat(fd, &st) == 0 && S_ISFIFO(st.st_mode)) {
    if (fcntl(fd, F_GETPIPE_SZ) < static_cast<int>(kPipeSize)) {
      fcntl(fd, F_SETPIPE_SZ, static_cast<int>(kPipeSize));
    }
    // The blocks are the buffer: through the stream's own buffer of one
    // page, each block would go to the pipe in two writes.
    std::setvbuf(file, nullptr, _IONBF, 0);
  }
#endif
}

BlockWriter::~BlockWriter() {
  if (receiver_ == nullptr) Flush();
}

void BlockWriter::WriteNow(const char* bytes, std::size_t size) {
  if (size > 0 && !Failed() && std::fwrite(bytes, 1, size, file_) != size) {
    error_ = errno != 0 ? errno : EIO;
  }
}

bool BlockWriter::Flush() {
  if (receiver_ != nullptr) {
    const std::size_t size = std::exchange(used_, 0);
    receiver_->Take(block_, size);
    return true;
  }
  WriteNow(block_.get(), used_);
  used_ = 0;
  if (!Failed() && (std::fflush(file_) != 0 || std::ferror(file_))) {
    error_ = errno != 0 ? errno : EIO;
  }
  return !Failed();
}

void BlockWriter::WriteDirect(std::string_view bytes) {
  WriteNow(block_.get(), std::exchange(used_, 0));
  WriteNow(bytes.data(), bytes.size());
}

void BlockWriter::NextBlock() {
  if (receiver_ != nullptr) {
    receiver_->Take(block_, std::exchange(used_, 0));
    return;
  }
  if (Failed()) throw WriteFailed(Error());
  WriteNow(block_.get(), used_);
  used_ = 0;
}

void BlockWriter::WriteAcrossBlocks(std::string_view bytes) {
  while (!bytes.empty()) {
    if (used_ == kBlockSize) NextBlock();
    const std::size_t part = std::min(bytes.size(), kBlockSize - used_);
    std::memcpy(block_.get() + used_, bytes.data(), part);
    used_ += part;
    bytes.remove_prefix(part);
  }
}

}  // namespace lab7::cli
