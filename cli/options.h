// The command line of lab7-list.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace lab7::cli {

enum class OutputMode { kListing, kDot, kJson, kDraw, kSvg, kHtml };

// The most workers --jobs takes.
inline constexpr std::size_t kMaxJobs = 1024;

struct Options {
  OutputMode mode = OutputMode::kListing;
  bool per_line = false;           // --lines: one tree per input line
  std::size_t max_depth = 64;      // --max-depth, for --draw
  bool trace = false;              // --trace: the walks' steps, plain or JSON
  std::size_t max_steps = 1000;    // --max-steps, for --trace
  std::optional<std::size_t> step; // --step K, for --svg and --html: the walks' step K
  std::size_t jobs = 0;            // --jobs, -j, for --lines; 0: one a CPU
  bool help = false;
  bool version = false;
  bool code = false;               // --code: the teaching listing, then exit
  bool ascii = false;              // --ascii, for --draw
  bool text_given = false;         // TEXT on the command line, not "-"
  std::string text;                // UTF-8, when text_given
  std::string file;                // -f FILE, --file=FILE; empty for stdin
};

// Reads the arguments after the program's name into `options`. On a usage
// error returns false and says why in `error`.
bool ParseOptions(int argc, const char* const* argv, Options& options,
                  std::string& error);

}  // namespace lab7::cli
