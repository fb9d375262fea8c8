// lab7-list: the tree program as a filter. Reads bracket texts (UTF-8) from
// its argument, a file or standard input and writes both listings, a
// Graphviz graph, JSON records, a text drawing or an SVG picture of each
// tree to standard output.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "cli/block_writer.h"
#include "cli/filter.h"
#include "cli/html_page.h"
#include "cli/input.h"
#include "cli/options.h"
#include "cli/quote.h"
#include "cli/worker_pool.h"
#include "walk/teaching_listing.h"

namespace {

using lab7::cli::BlockWriter;
using lab7::cli::LinesDone;
using lab7::cli::Options;
using lab7::cli::OutputMode;

constexpr int kAllBuilt = 0;
constexpr int kSomeRefused = 1;
constexpr int kUsageOrIoError = 2;

constexpr const char kVersion[] =
    "lab7-list (lab7) 1.0\n"
    "Copyright (C) 2026 The lab7 developers.\n"
    "License MIT: <https://opensource.org/license/mit>.\n"
    "This is free software: you are free to change and redistribute it.\n"
    "There is NO WARRANTY, to the extent permitted by law.\n";

constexpr const char kUsage[] =
    "Usage: lab7-list [OPTION]... [--] [TEXT]\n"
    "  or:  lab7-list [OPTION]... -f FILE\n"
    "Read a binary tree in bracket notation, such as (A(B()())(C()())), from\n"
    "TEXT, from FILE or, without either or with '-', from standard input, and\n"
    "write the node names in symmetric order, one per line, then one line per\n"
    "leaf with the path from the root (A -> B).\n"
    "\n"
    "  -f, --file=FILE    read the text from FILE; '-f -' is standard input\n"
    "      --lines        read one tree per input line, and write each tree's\n"
    "                     output, then an empty line, as soon as it is read\n"
    "  -j, --jobs=N       with --lines, list the lines on N threads (default:\n"
    "                     one for each CPU); the output is the same for any N\n"
    "      --dot          write each tree as a Graphviz digraph\n"
    "      --json         write each tree as one JSON object on one line\n"
    "      --draw         draw each tree in preorder, one node a line\n"
    "      --svg          write each tree as an SVG picture, laid out tidily\n"
    "      --html         write the browser's page, lab7.html, with the tree in\n"
    "                     it, built, to open from a file or a course site\n"
    "      --ascii        with --draw, draw with ASCII characters only\n"
    "      --max-depth=N  with --draw, draw down to depth N (default 64)\n"
    "      --step=K       with --svg, draw the picture at step K of the walks,\n"
    "                     as --trace numbers them: cur, the stack, the path;\n"
    "                     with --html, open the page's player at step K\n"
    "      --trace        write each step of the reader and both listings in\n"
    "                     place of the output; with --json, as JSON objects\n"
    "      --max-steps=N  with --trace, write the first N steps (default 1000)\n"
    "      --code         print the reader and both listings as a student would\n"
    "                     write them, one short C++ program whose lines the\n"
    "                     JSON trace's code_line gives, and exit\n"
    "  -h, --help         display this help and exit\n"
    "      --version      output version information and exit\n"
    "A long option may be shortened to any prefix that no other one shares.\n"
    "\n"
    "Input is UTF-8, and every character of it must have a Windows-1251 code;\n"
    "control characters other than TAB are refused. One argument holds at most\n"
    "128 KiB: give a large tree in a file or on standard input. A refused text\n"
    "gets its message on standard error as 'lab7-list: MESSAGE' (under --lines\n"
    "'lab7-list: line N: MESSAGE'; in the output itself with --json or --trace):\n"
    "  Введите дерево!!!                the text is empty\n"
    "  Дерево должно начинаться с «(».  it begins with another character\n"
    "  Дерево пустое.                   it begins with ()\n"
    "  Не указано имя корня.            the root has no name, as in ((A()())\n"
    "  Дерево введено не полностью.     it ends before every subtree is given\n"
    "  Недопустимый символ: «X».        X cannot be in a tree text\n"
    "\n"
    "Exit status:\n"
    "  0  every tree was built\n"
    "  1  a tree was refused\n"
    "  2  a usage error, input or output that failed, or memory that ran out\n"
    "\n"
    "The manual page lab7-list(1) tells every mode and traces an example.\n"
    "Report bugs as «Reporting a fault» in /usr/share/doc/lab7/README.md says\n"
    "(README.md in the source).\n";

// Where the text comes from, named as the messages name it: standard input,
// or the file of -f FILE, which it closes.
struct Source {
  Source() = default;
  Source(const Source&) = delete;
  Source& operator=(const Source&) = delete;
  ~Source() {
    if (fd != STDIN_FILENO) close(fd);
  }

  // Opens `file` for reading; on failure returns false with errno set.
  bool Open(const std::string& file) {
    name = lab7::cli::QuotedForMessage(file);
    const int opened = open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (opened < 0) return false;
    fd = opened;
    return true;
  }

  int fd = STDIN_FILENO;
  std::string name = "standard input";
};

int ReadError(const Source& source, int error = errno) {
  std::fprintf(stderr, "lab7-list: cannot read %s: %s\n", source.name.c_str(),
               std::strerror(error));
  return kUsageOrIoError;
}

// `error` is the errno of the failed write, as the writer kept it.
int WriteError(int error = errno) {
  std::fprintf(stderr, "lab7-list: cannot write standard output: %s\n",
               std::strerror(error));
  return kUsageOrIoError;
}

int UsageError(const std::string& why) {
  std::fprintf(stderr, "lab7-list: %s\nTry 'lab7-list --help'.\n",
               why.c_str());
  return kUsageOrIoError;
}

// Writes everything out; returns 0, or the errno of the write that failed.
int Finish(BlockWriter& out) { return out.Flush() ? 0 : out.Error(); }

// A refused TEXT that names a file was most likely meant as one: says how to
// read it, or why it cannot be read.
void HintAtFile(const Options& options) {
  struct stat st;
  if (!options.text_given || options.text.empty() ||
      stat(options.text.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) {
    return;
  }
  const std::string name = lab7::cli::QuotedForMessage(options.text);
  if (faccessat(AT_FDCWD, options.text.c_str(), R_OK, AT_EACCESS) != 0) {
    std::fprintf(stderr, "lab7-list: %s is a file, but it cannot be read: %s\n",
                 name.c_str(), std::strerror(errno));
    return;
  }
  const std::string word = lab7::cli::ShellWord(options.text);
  std::fprintf(stderr, "lab7-list: to read the file %s, use -f %s\n", name.c_str(),
               word.c_str());
}

// One text: the argument, or all of the file or standard input.
int RunOne(const Options& options, const Source& source, BlockWriter& out) {
  std::string input;
  if (options.text_given) {
    input = options.text;
  } else {
    if (!lab7::cli::ReadAll(source.fd, input)) return ReadError(source);
    // The text kept, without the mark and the line break.
    const std::string_view text = lab7::cli::TextOfInput(input);
    const auto from = static_cast<std::size_t>(text.data() - input.data());
    input.resize(from + text.size());
    input.erase(0, from);
  }
  std::string refusal;
  bool past_last_step = false;
  const bool built = lab7::cli::WriteTree(std::move(input), options, std::nullopt, out,
                                          refusal, &past_last_step);
  if (!built) {
    if (!lab7::cli::MessageInOutput(options)) {
      std::fprintf(stderr, "lab7-list: %s\n", refusal.c_str());
    }
    // The tree was built: it is the option's value that is refused.
    if (!past_last_step) HintAtFile(options);
  }
  if (const int error = Finish(out)) return WriteError(error);
  if (past_last_step) return kUsageOrIoError;
  return built ? kAllBuilt : kSomeRefused;
}

// One tree a line, streamed: memory grows with the longest line only.
int RunLines(const Options& options, const Source& source, BlockWriter& out) {
  const std::size_t jobs = options.jobs != 0 ? options.jobs : lab7::cli::UsableCpus();
  LinesDone done;
  int read_error = 0;
  if (jobs > 1 && !options.text_given) {
    done = lab7::cli::WriteEachLineInPool(source.fd, options, jobs, out, stderr,
                                          read_error);
  } else {
    std::optional<lab7::cli::LineReader> in;
    if (options.text_given) {
      in.emplace(options.text);
    } else {
      in.emplace(source.fd);
    }
    done = lab7::cli::WriteEachLine(*in, options, out, stderr);
    read_error = in->Error();
  }
  // The answers go out before a message about what follows them.
  const int write_error = Finish(out);
  if (done == LinesDone::kReadFailed) return ReadError(source, read_error);
  if (done == LinesDone::kSomeRefused) HintAtFile(options);
  if (write_error != 0) return WriteError(write_error);
  return done == LinesDone::kSomeRefused ? kSomeRefused : kAllBuilt;
}

int Run(int argc, char** argv) {
  Options options;
  std::string error;
  if (!lab7::cli::ParseOptions(argc, argv, options, error)) {
    return UsageError(error);
  }
  if (options.help || options.version || options.code) {
    const std::string_view text = options.help      ? std::string_view(kUsage)
                                  : options.version ? std::string_view(kVersion)
                                                    : lab7::TeachingListing();
    std::fwrite(text.data(), 1, text.size(), stdout);
    return std::fflush(stdout) == 0 && !std::ferror(stdout) ? kAllBuilt
                                                            : WriteError();
  }
  Source source;
  if (!options.file.empty() && !source.Open(options.file)) {
    std::fprintf(stderr, "lab7-list: cannot open %s: %s\n", source.name.c_str(),
                 std::strerror(errno));
    return kUsageOrIoError;
  }
  // The page is built beside the program only where emscripten was.
  if (options.mode == OutputMode::kHtml) {
    std::string page;
    if (!lab7::cli::LoadPage(page, error)) {
      std::fprintf(stderr, "lab7-list: %s\n", error.c_str());
      return kUsageOrIoError;
    }
  }
  BlockWriter out(stdout);
  try {
    return options.per_line ? RunLines(options, source, out)
                            : RunOne(options, source, out);
  } catch (const lab7::cli::WriteFailed& failed) {
    // The tree, if any, has been released on the way here.
    return WriteError(failed.error());
  }
}

// A standard descriptor that the caller closed stays taken, by one that every
// read and write refuses (EBADF) as the closed one did: else the first file or
// pipe this program opens would take its number and be read or written as it.
void KeepClosedStandardDescriptorsTaken() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free number, which is `fd`: those below it are taken.
    const int taken = open("/dev/null", O_PATH | O_CLOEXEC);
    if (taken >= 0 && taken != fd) close(taken);
  }
}

}  // namespace

int main(int argc, char** argv) {
  KeepClosedStandardDescriptorsTaken();
  try {
    return Run(argc, argv);
  } catch (const std::bad_alloc&) {
    std::fputs("lab7-list: out of memory\n", stderr);
    return kUsageOrIoError;
  } catch (const std::exception& e) {
    // The text converter could not be opened.
    std::fprintf(stderr, "lab7-list: %s\n", e.what());
    return kUsageOrIoError;
  }
}
