#include "cli/input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/cli/input_feed.h"

namespace {

using lab7::cli::InputFeed;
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
      // A pipe in pieces of 1 to 37 bytes gives the reader part of a line
      // often; a file gives it 64 KiB at a time.
      for (const bool through_pipe : {true, false}) {
        InputFeed feed(text, through_pipe, 1, 37);
        LineReader in(feed.fd());
        EXPECT_EQ(AllLines(in, ask_ready), lines);
      }
    }
  }
}

}  // namespace
