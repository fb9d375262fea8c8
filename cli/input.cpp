#include "cli/input.h"

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "cli/large_pages.h"

namespace lab7::cli {

bool ReadAll(int fd, std::string& text) {
  // A file's size is known: one buffer then takes all of it, in large pages
  // where the system has them (a large tree text is megabytes).
  struct stat st;
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    text.reserve(text.size() + static_cast<std::size_t>(st.st_size) + 1);
    PreferLargePages(text.data() + text.size(), text.capacity() - text.size());
  }
  char buffer[1 << 16];
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n > 0) {
      text.append(buffer, static_cast<std::size_t>(n));
    } else if (n == 0) {
      return true;
    } else if (errno != EINTR) {
      return false;
    }
  }
}

bool ReadWouldAnswer(int fd) {
  pollfd waiting{fd, POLLIN, 0};
  int ready;
  do {
    ready = poll(&waiting, 1, 0);
  } while (ready < 0 && errno == EINTR);
  return ready != 0;
}

namespace {

// The first line break in [from, to), or nullptr; an empty range may have no
// storage at all.
const char* FindLineBreak(const char* from, const char* to) {
  return from == to ? nullptr
                    : static_cast<const char*>(std::memchr(from, '\n', to - from));
}

}  // namespace

LineReader::LineReader(std::string_view text)
    : bytes_(new char[text.size()]), size_(text.size()), end_(text.size()), at_end_(true) {
  if (!text.empty()) std::memcpy(bytes_.get(), text.data(), text.size());
}

LineReader::LineReader(int fd, std::unique_ptr<char[]> bytes, std::size_t size,
                       std::size_t filled, bool at_end)
    : fd_(fd), bytes_(std::move(bytes)), size_(size), end_(filled), at_end_(at_end) {
  if (size_ < kChunk) Resize(kChunk);  // Fill grows the room it has
}

void LineReader::Resize(std::size_t size) {
  std::unique_ptr<char[]> bytes(new char[size]);
  if (end_ > start_) std::memcpy(bytes.get(), bytes_.get() + start_, end_ - start_);
  bytes_ = std::move(bytes);
  size_ = size;
  end_ -= start_;
  scan_ -= start_;
  if (found_ != kNotFound) found_ -= start_;
  start_ = 0;
}

bool LineReader::Next(std::string_view& line) {
  for (;;) {
    const char* data = bytes_.get();
    if (found_ == kNotFound) {
      if (const char* found = FindLineBreak(data + scan_, data + end_)) {
        found_ = static_cast<std::size_t>(found - data);
      }
    }
    if (found_ != kNotFound) {
      line = std::string_view(data + start_, found_ - start_);
      start_ = scan_ = found_ + 1;
      found_ = kNotFound;
      return true;
    }
    scan_ = end_;
    if (at_end_) {
      if (error_ != 0 || start_ == end_) return false;
      line = std::string_view(data + start_, end_ - start_);
      start_ = end_;
      return true;
    }
    Fill();
  }
}

bool LineReader::Ready() {
  if (at_end_ || found_ != kNotFound) return true;
  // The break found is kept for Next, which then need not search again.
  if (const char* found = FindLineBreak(bytes_.get() + scan_, bytes_.get() + end_)) {
    found_ = static_cast<std::size_t>(found - bytes_.get());
    return true;
  }
  scan_ = end_;
  return ReadWouldAnswer(fd_);
}

void LineReader::Fill() {
  // The unread bytes move to the front: of a buffer twice as large when less
  // than half a chunk would be left to read into, else of this one.
  if (size_ - (end_ - start_) < kChunk / 2) {
    Resize(size_ * 2);
  } else if (start_ > 0) {
    std::memmove(bytes_.get(), bytes_.get() + start_, end_ - start_);
    end_ -= start_;
    scan_ -= start_;
    if (found_ != kNotFound) found_ -= start_;
    start_ = 0;
  }
  ssize_t n;
  do {
    n = read(fd_, bytes_.get() + end_, size_ - end_);
  } while (n < 0 && errno == EINTR);
  if (n > 0) {
    end_ += static_cast<std::size_t>(n);
  } else {
    at_end_ = true;
    if (n < 0) error_ = errno;
  }
}

}  // namespace lab7::cli
