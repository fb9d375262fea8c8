#include "cli/input.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace {

using lab7::cli::LineReader;

// Lines of every length from 0 to 70, so that a line break falls on every
// place of a 16-byte search and on either side of it, then one line of
// 200 KiB, longer than the reader's first buffer, then short ones again.
std::vector<std::string> SomeLines() {
  std::vector<std::string> lines;
  for (std::size_t length = 0; length <= 70; ++length) {
    std::string line;
    for (std::size_t i = 0; i < length; ++i) line += static_cast<char>('a' + (i + length) % 26);
    lines.push_back(line);
  }
  lines.push_back(std::string(200 << 10, 'x'));
  for (std::size_t length = 0; length <= 20; ++length) lines.push_back(std::string(length, 'y'));
  return lines;
}

std::string Joined(const std::vector<std::string>& lines, bool last_break) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  if (!last_break) text.pop_back();
  return text;
}

// A pipe that a thread fills with `text` in pieces of 1 to 37 bytes, so
// that the reader often has part of a line only.
class PipeFeed {
 public:
  explicit PipeFeed(std::string text) {
    int ends[2];
    EXPECT_EQ(pipe2(ends, O_CLOEXEC), 0);
    fd_ = ends[0];
    feeder_ = std::thread([text = std::move(text), to = ends[1]] {
      for (std::size_t at = 0, piece = 1; at < text.size(); piece = piece % 37 + 1) {
        const ssize_t n = write(to, text.data() + at, std::min(piece, text.size() - at));
        if (n <= 0) break;
        at += static_cast<std::size_t>(n);
      }
      close(to);
    });
  }
  PipeFeed(const PipeFeed&) = delete;
  PipeFeed& operator=(const PipeFeed&) = delete;
  ~PipeFeed() {
    close(fd_);
    feeder_.join();
  }
  int fd() const { return fd_; }

 private:
  int fd_ = -1;
  std::thread feeder_;
};

// Every line `in` gives; with `ask_ready`, Ready() is asked before each, as
// --lines asks it, until it says the next line is there.
std::vector<std::string> AllLines(LineReader& in, bool ask_ready) {
  std::vector<std::string> lines;
  std::string_view line;
  for (;;) {
    if (ask_ready) {
      while (!in.Ready()) {
      }
    }
    if (!in.Next(line)) break;
    lines.emplace_back(line);
  }
  EXPECT_EQ(in.Error(), 0);
  return lines;
}

TEST(LineReaderTest, GivesEveryLineWhereverItsBreakFalls) {
  const std::vector<std::string> lines = SomeLines();
  for (const bool last_break : {true, false}) {
    for (const bool ask_ready : {false, true}) {
      SCOPED_TRACE(::testing::Message() << "last break " << last_break << ", Ready "
                                        << ask_ready);
      const std::string text = Joined(lines, last_break);
      {
        LineReader in(text);
        EXPECT_EQ(AllLines(in, ask_ready), lines);
      }
      {
        PipeFeed feed(text);
        LineReader in(feed.fd());
        EXPECT_EQ(AllLines(in, ask_ready), lines);
      }
      {
        std::FILE* file = std::tmpfile();
        ASSERT_NE(file, nullptr);
        std::fwrite(text.data(), 1, text.size(), file);
        std::fflush(file);
        const int fd = dup(fileno(file));
        lseek(fd, 0, SEEK_SET);
        std::fclose(file);
        LineReader in(fd);
        EXPECT_EQ(AllLines(in, ask_ready), lines);
        close(fd);
      }
    }
  }
}

}  // namespace
