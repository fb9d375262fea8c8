// Reading the filter's input: all of it at once, or a line at a time with
// the means to tell whether the next line would keep the reader waiting.
#pragma once

#include <cstddef>
#include <string>
#include <memory>
#include <string_view>

namespace lab7::cli {

// Appends everything that `fd` gives until its end to `text`. On a read
// error returns false with errno set.
bool ReadAll(int fd, std::string& text);

// Whether a read of `fd` would answer at once: with bytes, the end, or an
// error (a hang-up too), which the read then tells.
bool ReadWouldAnswer(int fd);

// Lines of a file descriptor, or of a text in memory, split at "\n" (the
// break is not part of the line; a last line may lack it). Memory grows with
// the longest line only.
class LineReader {
 public:
  explicit LineReader(int fd) : fd_(fd), bytes_(new char[kChunk]), size_(kChunk) {}
  // The lines of `text`, which is copied.
  explicit LineReader(std::string_view text);
  // The lines of `fd` from `filled` bytes already read from it, which it
  // takes over with `bytes` (room for `size`); `at_end` when `fd` has no
  // more to give.
  LineReader(int fd, std::unique_ptr<char[]> bytes, std::size_t size, std::size_t filled,
             bool at_end);
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  // Gives the next line, valid until the next call. False at the end of the
  // input, or on a read error (Error() then says which).
  bool Next(std::string_view& line);
  // True when Next() can answer without waiting for more input: a whole line
  // is buffered, or the input has more for it, or has ended.
  bool Ready();
  // The errno of the failed read, or 0.
  int Error() const { return error_; }
  // Gives back the memory of a long line once its caller has copied it:
  // the lines given so far are no longer valid. Inline: it comes once a
  // line, and mostly has nothing to give back.
  void ReleaseGiven() {
    if (fd_ >= 0 && size_ > 16 * kChunk && end_ - start_ < kChunk / 2) Resize(kChunk);
  }

 private:
  static constexpr std::size_t kChunk = 1 << 16;

  // Reads once more into the buffer, keeping its unread part.
  void Fill();

  // Moves the unread bytes to a new buffer of `size` bytes.
  void Resize(std::size_t size);

  int fd_ = -1;
  // Grown unfilled: only what has been read is in memory.
  std::unique_ptr<char[]> bytes_;
  std::size_t size_ = 0;
  std::size_t start_ = 0;  // the first byte not yet given
  std::size_t scan_ = 0;   // bytes before it hold no line break
  // The line break that ends the next line, once Ready has found it.
  static constexpr std::size_t kNotFound = ~std::size_t{0};
  std::size_t found_ = kNotFound;
  std::size_t end_ = 0;    // the end of the bytes read
  bool at_end_ = false;
  int error_ = 0;
};

}  // namespace lab7::cli
