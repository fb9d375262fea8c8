// The work of lab7-list on its input: one tree text in the chosen output
// mode, or one tree a line. The program and the filter's fuzz target share
// it, so both run the same writers.
#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "cli/block_writer.h"
#include "cli/input.h"
#include "cli/options.h"

namespace lab7 {
class Ttree;
}

namespace lab7::cli {

// The tree of the line before, whose memory the next line's tree takes: a
// small tree a line then needs no allocation. Each thread that lists lines
// owns one (not a thread_local, whose destructor the C library may fail to
// register when memory is short, and then aborts); it may be emptied at any
// time to give the memory back.
using KeptTree = std::unique_ptr<Ttree>;

// The tree text of all of an input: less one leading byte order mark (as
// Windows editors write) and one trailing line break, LF or CRLF.
std::string_view TextOfInput(std::string_view input);

// Writes the tree of `utf8` in the mode of `options`; `line` is its number
// under --lines. On a refusal writes nothing but the JSON error record, and
// returns false with the message (UTF-8) in `refusal`, and sets
// `*past_last_step` when given to whether it was --step that was refused,
// for a tree whose walks end before it. `utf8` is emptied once it is read.
// Throws WriteFailed.
bool WriteTree(std::string&& utf8, const Options& options,
               std::optional<std::size_t> line, BlockWriter& out,
               std::string& refusal, bool* past_last_step = nullptr);
// The same for a line of --lines, number `line`, which the caller keeps,
// whose listing is read into `kept`. (The number is no std::optional: one
// made on the stack would be read back whole while its flag's byte is still
// being written.)
bool WriteTree(std::string_view utf8, const Options& options, std::size_t line,
               BlockWriter& out, std::string& refusal, KeptTree& kept);

// JSON records and traces carry a refusal's message themselves: it is not
// written to standard error.
bool MessageInOutput(const Options& options);

enum class LinesDone { kAllBuilt, kSomeRefused, kReadFailed };
enum class LineDone { kBlank, kBuilt, kRefused };

// Writes the block of line `number` of --lines (`line` without its "\n"):
// nothing for a blank line, else the tree and, but for a JSON record, an
// empty line. On a refusal `refusal` holds the message (UTF-8), which is
// the caller's to report. A listing is read into `kept`. Throws
// WriteFailed.
LineDone WriteLine(std::string_view line, std::size_t number,
                   const Options& options, BlockWriter& out, std::string& refusal,
                   KeptTree& kept);
// The same for a line of its own, which its tree keeps.
LineDone WriteLine(std::string&& line, std::size_t number,
                   const Options& options, BlockWriter& out, std::string& refusal);

// A line this long is listed from a string of its own (WriteLine of a
// std::string), so that the input's memory goes before its tree is listed:
// a large tree's text is then in memory once, as the tree's names.
inline constexpr std::size_t kOwnedLineBytes = std::size_t{1} << 20;

// "lab7-list: line N: MESSAGE\n", standard error's line for a refused line
// (but for --json and --trace).
std::string LineRefusal(std::size_t number, std::string_view refusal);

// WriteLine, and for a refused line its LineRefusal to `messages` once the
// answers before it are written: one line as WriteEachLine takes it.
// Returns whether the line was refused. Throws WriteFailed.
bool WriteAndReportLine(std::string_view line, std::size_t number,
                        const Options& options, BlockWriter& out,
                        std::FILE* messages, std::string& refusal, KeptTree& kept);
bool WriteAndReportLine(std::string&& line, std::size_t number,
                        const Options& options, BlockWriter& out,
                        std::FILE* messages, std::string& refusal);

// Writes one block for each non-blank line of `in` (blank: only spaces and
// tabs; CRLF and one leading byte order mark are dropped), each but a JSON
// record followed by an empty line; a refusal's message goes to `messages`
// as "lab7-list: line N: MESSAGE" (not with --json), once the answers to
// the lines before it are written. Whenever the next line is not yet
// there, writes out what is pending first, so that a peer that waits for
// each answer gets it. Throws WriteFailed.
// `first_line` is the number of the first line `in` gives.
LinesDone WriteEachLine(LineReader& in, const Options& options,
                        BlockWriter& out, std::FILE* messages,
                        std::size_t first_line = 1);

}  // namespace lab7::cli
