#include "cli/threaded_line_writer.h"

#include <system_error>
#include <utility>

namespace lab7::cli {

ThreadedLineWriter::~ThreadedLineWriter() {
  if (!writer_.joinable()) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    last_ = true;
  }
  changed_.notify_all();
  writer_.join();
}

void ThreadedLineWriter::Finish() {
  if (!writer_.joinable()) {
    Expand(block_.data(), block_.data() + used_);
    used_ = 0;
    return;
  }
  std::unique_lock<std::mutex> lock(mutex_);
  if (!failure_) full_.push_back({std::move(block_), used_});
  used_ = 0;
  last_ = true;
  changed_.notify_all();
  changed_.wait(lock, [&] { return done_; });
  if (failure_) std::rethrow_exception(failure_);
}

void ThreadedLineWriter::MakeRoom(std::size_t size) {
  if (block_.size() < kBlockSize && used_ + size <= kBlockSize) {
    block_.resize(std::max({std::size_t{4096}, 2 * block_.size(), used_ + size}));
    return;
  }
  HandOver(/*until_all_written=*/false);
  // The block taken may be the first one, handed over before it had grown
  // to its full size.
  if (block_.size() < kBlockSize) block_.resize(kBlockSize);
}

void ThreadedLineWriter::AddWide(std::string_view line) {
  HandOver(/*until_all_written=*/true);
  out_.Add(line);
  last_line_here_ = true;
}

void ThreadedLineWriter::HandOver(bool until_all_written) {
  if (!writer_.joinable() && (until_all_written || no_thread_ || !StartWriter())) {
    Expand(block_.data(), block_.data() + used_);
    used_ = 0;
    return;
  }
  std::unique_lock<std::mutex> lock(mutex_);
  if (failure_) std::rethrow_exception(failure_);
  full_.push_back({std::move(block_), used_});
  used_ = 0;
  changed_.notify_all();
  // Every block goes back to the empty list once written: with all of them
  // there, the writer waits and `out` may be used here.
  changed_.wait(lock, [&] {
    return (until_all_written ? empty_.size() == kBlocks : !empty_.empty()) || failure_;
  });
  if (failure_) std::rethrow_exception(failure_);
  // The block written longest ago: the writer's core has read each block,
  // and the walk writing over lines another core has just read waits for
  // every one of them to come back.
  block_ = std::move(empty_.front().bytes);
  empty_.erase(empty_.begin());
}

bool ThreadedLineWriter::StartWriter() {
  // The lists have room for every block, so handing one over never
  // allocates.
  full_.reserve(kBlocks);
  empty_.reserve(kBlocks);
  for (std::size_t i = 1; i < kBlocks; ++i) {
    empty_.push_back({std::vector<char>(kBlockSize), 0});
  }
  try {
    writer_ = std::thread([this] { WriteHandedOver(); });
  } catch (const std::system_error&) {
    no_thread_ = true;
    empty_.clear();
    return false;
  }
  return true;
}

void ThreadedLineWriter::WriteHandedOver() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    changed_.wait(lock, [&] { return !full_.empty() || last_; });
    if (full_.empty()) break;
    Coded coded = std::move(full_.front());
    full_.erase(full_.begin());
    lock.unlock();
    try {
      Expand(coded.bytes.data(), coded.bytes.data() + coded.used);
    } catch (...) {
      lock.lock();
      failure_ = std::current_exception();
      break;
    }
    lock.lock();
    empty_.push_back(std::move(coded));
    changed_.notify_all();
  }
  done_ = true;
  changed_.notify_all();
}

void ThreadedLineWriter::Expand(const char* at, const char* const end) {
  // The last line whole: in line_, or where it stands in the block when it
  // shared nothing with the line before (as every line of a listing with no
  // hints), which saves copying it twice.
  std::string_view last = line_;
  while (at != end) {
    std::uint32_t shared;
    std::uint32_t length;
    std::memcpy(&shared, at, sizeof shared);
    std::memcpy(&length, at + 4, sizeof length);
    const std::string_view rest(at + kHeader, length);
    if (shared == 0) {
      out_.Write(rest);
      out_.Put('\n');
      last = rest;
    } else {
      if (last.data() != line_.data()) line_.assign(last.substr(0, shared));
      line_.resize(shared);
      line_.append(rest);
      out_.Write(line_);
      out_.Put('\n');
      last = line_;
    }
    at += kHeader + length;
  }
  if (last.data() != line_.data()) line_.assign(last);
}

}  // namespace lab7::cli
