#include "cli/block_writer.h"

#include <algorithm>
#include <cerrno>
#include <utility>

namespace lab7::cli {

BlockWriter::~BlockWriter() {
  Flush();
  if (writer_.joinable()) {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    changed_.notify_all();
    writer_.join();
  }
}

void BlockWriter::WriteNow(const char* bytes, std::size_t size) {
  if (size > 0 && !Failed() && std::fwrite(bytes, 1, size, file_) != size) {
    error_.store(errno != 0 ? errno : EIO);
  }
}

bool BlockWriter::Flush() {
  if (!writer_.joinable()) {
    // Output that never filled a block: no thread was needed.
    WriteNow(block_.data(), used_);
    used_ = 0;
  } else {
    if (used_ > 0) HandOff();
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return queued_.empty() && !writing_; });
  }
  // The writing thread is idle: the file is this thread's now.
  if (!Failed() && std::fflush(file_) != 0) error_.store(errno != 0 ? errno : EIO);
  return !Failed();
}

void BlockWriter::NextBlock() {
  if (Failed()) throw WriteFailed(Error());
  HandOff();
}

void BlockWriter::WriteAcrossBlocks(std::string_view bytes) {
  while (!bytes.empty()) {
    if (used_ == kBlockSize) NextBlock();
    const std::size_t part = std::min(bytes.size(), kBlockSize - used_);
    std::memcpy(block_.data() + used_, bytes.data(), part);
    used_ += part;
    bytes.remove_prefix(part);
  }
}

void BlockWriter::HandOff() {
  std::unique_lock lock(mutex_);
  if (!writer_.joinable()) writer_ = std::thread(&BlockWriter::WriteBlocks, this);
  queued_.push_back({std::move(block_), used_});
  changed_.notify_all();
  if (spare_.empty() && blocks_made_ < kBlocks) {
    ++blocks_made_;
    lock.unlock();
    block_.assign(kBlockSize, '\0');
  } else {
    changed_.wait(lock, [this] { return !spare_.empty(); });
    block_ = std::move(spare_.back());
    spare_.pop_back();
  }
  used_ = 0;
}

void BlockWriter::WriteBlocks() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return stopping_ || !queued_.empty(); });
    if (queued_.empty()) return;
    Filled block = std::move(queued_.front());
    queued_.pop_front();
    writing_ = true;
    lock.unlock();
    WriteNow(block.bytes.data(), block.used);
    lock.lock();
    writing_ = false;
    spare_.push_back(std::move(block.bytes));
    changed_.notify_all();
  }
}

}  // namespace lab7::cli
