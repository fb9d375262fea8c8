// Reading the filter's input: all of it at once, or a line at a time with
// the means to tell whether the next line would keep the reader waiting.
#pragma once

#include <cstddef>
#include <string>
#include <memory>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
  // input, or on a read error (Error() then says which). Inline for a line
  // that is buffered whole, as most are.
  bool Next(std::string_view& line) {
    if (found_ == kNotFound && !FindBreak()) return NextAfterReading(line);
    line = std::string_view(bytes_.get() + start_, found_ - start_);
    start_ = scan_ = found_ + 1;
    found_ = kNotFound;
    return true;
  }
  // True when Next() can answer without waiting for more input: a whole line
  // is buffered, or the input has more for it, or has ended. The break it
  // finds is kept for Next, which then need not search again.
  bool Ready() {
    if (found_ != kNotFound || at_end_ || FindBreak()) return true;
    scan_ = end_;
    return ReadWouldAnswer(fd_);
  }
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

  // Finds the line break that ends the next line in the bytes read, from
  // scan_ on, into found_; false when there is none yet. A short line's is
  // found among the next 16 bytes in line, where SSE2 is.
  bool FindBreak() {
#if defined(__SSE2__)
    if (end_ - scan_ >= 16) {
      const __m128i bytes =
          _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes_.get() + scan_));
      const unsigned mask =
          static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n'))));
      if (mask != 0) {
        found_ = scan_ + static_cast<std::size_t>(__builtin_ctz(mask));
        return true;
      }
    }
#endif
    return FindBreakBeyond();
  }
  // FindBreak's search through all the bytes read.
  bool FindBreakBeyond();
  // Next's case of a line not yet found whole: reads until it is, or the
  // input ends.
  bool NextAfterReading(std::string_view& line);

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
