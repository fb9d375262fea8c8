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
#include "cli/input.h"
#include "cli/options.h"
#include "cli/quote.h"
#include "tree/pages.h"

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
    "Reads a binary tree in bracket notation, such as (A(B()())(C()())),\n"
    "from TEXT, from FILE or, without either or with '-', from standard\n"
    "input, and writes the node names in symmetric order, one per line, then\n"
    "one line per leaf with the path from the root (A -> B).\n"
    "\n"
    "Options:\n"
    "  -f, --file=FILE  read the text from FILE, as standard input is read;\n"
    "                   '-f -' is standard input\n"
    "  --lines          read one tree per input line (LF or CRLF); blank\n"
    "                   lines are skipped but counted; each tree's output is\n"
    "                   followed by one empty line, and a refused tree's\n"
    "                   block is empty; each block is written as soon as its\n"
    "                   line is read, whenever the next line is not yet there\n"
    "  --dot            write each tree as a Graphviz digraph:\n"
    "                   lab7-list --dot TEXT | dot -Tpng > tree.png\n"
    "  --json           write each tree as one JSON object on one line:\n"
    "                   {\"inorder\": [names], \"paths\": [[names], ...]}, with\n"
    "                   \"line\": N under --lines, or {\"error\": MESSAGE}\n"
    "  --draw           draw each tree in preorder, one node a line, indented\n"
    "                   with box-drawing characters; an empty side is shown\n"
    "                   as \xE2\x88\x85 when its sibling is not empty\n"
    "  --svg            write each tree as an SVG picture, laid out tidily (a\n"
    "                   parent midway between its children), one\n"
    "                   <g class=\"node\"> a node with its name as text:\n"
    "                   lab7-list --svg -f tree.txt > tree.svg\n"
    "  --step K         with --svg, draw the picture at step K of the walks,\n"
    "                   as --trace numbers them (0 is before the first): cur\n"
    "                   ringed, the stack tinted, the path thick, the marks\n"
    "                   as \xE2\x80\xA2, the nodes not read yet faint; one slide a step:\n"
    "                   lab7-list --svg --step 40 TEXT > step40.svg\n"
    "  --ascii          with --draw, draw with ASCII only: |-- and `-- for\n"
    "                   the branches, - for an empty side, ... for \xE2\x80\xA6\n"
    "  --max-depth N    with --draw, draw nodes down to depth N (the root is\n"
    "                   at depth 0, default 64); a deeper subtree is one\n"
    "                   line, \xE2\x80\xA6 K more nodes\n"
    "  --trace          write, in place of the output, one line per step of\n"
    "                   the reader and both listings (see Watching the\n"
    "                   walks); with --json one JSON object per step\n"
    "  --max-steps N    with --trace, write the first N steps (default 1000);\n"
    "                   the rest are one line, \xE2\x80\xA6 K more steps\n"
    "  -h, --help       show this help and exit\n"
    "  --version        show the version and exit\n"
    "  --               TEXT follows, even if it begins with '-'\n"
    "\n"
    "Input is UTF-8. One leading byte order mark is dropped from a file or\n"
    "standard input (from each line under --lines), and one trailing line\n"
    "break from all of it. Every character of the text, even after the tree,\n"
    "must have a Windows-1251 code; control characters other than TAB are\n"
    "refused. Give a large tree in a file or on standard input: one argument\n"
    "holds at most 128 KiB.\n"
    "\n"
    "A refused text gets its message on standard error, as\n"
    "'lab7-list: MESSAGE' ('lab7-list: line N: MESSAGE' under --lines; in\n"
    "the JSON record itself with --json; at the end of the trace with\n"
    "--trace), and no output of its own. The messages:\n"
    "  Введите дерево!!!             the text is empty\n"
    "  Дерево должно начинаться с «(».  it begins with another character\n"
    "  Дерево пустое.                it begins with ()\n"
    "  Не указано имя корня.         the root has no name, as in ((A()())\n"
    "  Дерево введено не полностью.  it ends before every subtree is given\n"
    "  Недопустимый символ: «X».     X has no Windows-1251 code, is a control\n"
    "                                character, or is not UTF-8 (shown as\n"
    "                                U+FFFD); one with no visible form is\n"
    "                                named by its code (U+000A, U+200B)\n"
    "\n"
    "Watching the walks:\n"
    "  The reader and both listings walk the tree without recursion, with a\n"
    "  stack of nodes and the cursor cur. --trace writes each of their steps\n"
    "  as they take them: the step's number, the routine (BuildTree reads the\n"
    "  text, ListInOrder and ListPaths list it), what it did, the node at\n"
    "  cur, and the stack from the top down (\xE2\x80\x93 when empty). Names stand\n"
    "  between \xC2\xAB and \xC2\xBB; ListPaths marks each node it enters, drawn \xE2\x80\xA2\n"
    "  in front: \xE2\x80\xA2\xC2\xAB" "B\xC2\xBB.\n"
    "  lab7-list --trace '(A(B()())(C()()))' writes:\n"
    "\n"
    "     1  BuildTree    read «A»                      cur –      stack –\n"
    "     2  BuildTree    make the tree, root «A»       cur «A»    stack –\n"
    "     3  BuildTree    push «A»                      cur «A»    stack «A»\n"
    "     4  BuildTree    read «B»                      cur «A»    stack «A»\n"
    "     5  BuildTree    pop «A» into cur              cur «A»    stack –\n"
    "     6  BuildTree    push «A»                      cur «A»    stack «A»\n"
    "     7  BuildTree    add «B» left of «A»           cur «B»    stack «A»\n"
    "     8  BuildTree    push «B»                      cur «B»    stack «B» «A»\n"
    "     9  BuildTree    read ()                       cur «B»    stack «B» «A»\n"
    "    10  BuildTree    pop «B» into cur              cur «B»    stack «A»\n"
    "    11  BuildTree    push «B»                      cur «B»    stack «B» «A»\n"
    "    12  BuildTree    set the left of «B» to ()     cur «B»    stack «B» «A»\n"
    "    13  BuildTree    read ()                       cur «B»    stack «B» «A»\n"
    "    14  BuildTree    pop «B» into cur              cur «B»    stack «A»\n"
    "    15  BuildTree    set the right of «B» to ()    cur «B»    stack «A»\n"
    "    16  BuildTree    read a blank token            cur «B»    stack «A»\n"
    "    17  BuildTree    read «C»                      cur «B»    stack «A»\n"
    "    18  BuildTree    pop «A» into cur              cur «A»    stack –\n"
    "    19  BuildTree    add «C» right of «A»          cur «C»    stack –\n"
    "    20  BuildTree    push «C»                      cur «C»    stack «C»\n"
    "    21  BuildTree    read ()                       cur «C»    stack «C»\n"
    "    22  BuildTree    pop «C» into cur              cur «C»    stack –\n"
    "    23  BuildTree    push «C»                      cur «C»    stack «C»\n"
    "    24  BuildTree    set the left of «C» to ()     cur «C»    stack «C»\n"
    "    25  BuildTree    read ()                       cur «C»    stack «C»\n"
    "    26  BuildTree    pop «C» into cur              cur «C»    stack –\n"
    "    27  BuildTree    set the right of «C» to ()    cur «C»    stack –\n"
    "    28  ListInOrder  cur to the root «A»           cur «A»    stack –\n"
    "    29  ListInOrder  push «A»                      cur «A»    stack «A»\n"
    "    30  ListInOrder  cur to the left child «B»     cur «B»    stack «A»\n"
    "    31  ListInOrder  push «B»                      cur «B»    stack «B» «A»\n"
    "    32  ListInOrder  pop «B» into cur              cur «B»    stack «A»\n"
    "    33  ListInOrder  write «B»                     cur «B»    stack «A»\n"
    "    34  ListInOrder  pop «A» into cur              cur «A»    stack –\n"
    "    35  ListInOrder  write «A»                     cur «A»    stack –\n"
    "    36  ListInOrder  cur to the right child «C»    cur «C»    stack –\n"
    "    37  ListInOrder  push «C»                      cur «C»    stack «C»\n"
    "    38  ListInOrder  pop «C» into cur              cur «C»    stack –\n"
    "    39  ListInOrder  write «C»                     cur «C»    stack –\n"
    "    40  ListPaths    cur to the root «A»           cur «A»    stack –\n"
    "    41  ListPaths    push «A»                      cur «A»    stack «A»\n"
    "    42  ListPaths    path «A»                      cur «A»    stack «A»\n"
    "    43  ListPaths    push «A»                      cur «A»    stack «A» «A»\n"
    "    44  ListPaths    cur to the left child «B»     cur «B»    stack «A» «A»\n"
    "    45  ListPaths    path «A -> B»                 cur «B»    stack «A» «A»\n"
    "    46  ListPaths    mark «B» visited              cur •«B»   stack «A» «A»\n"
    "    47  ListPaths    write «A -> B»                cur •«B»   stack «A» «A»\n"
    "    48  ListPaths    pop «A» into cur              cur «A»    stack «A»\n"
    "    49  ListPaths    CutPath «A -> B» → «A»        cur «A»    stack «A»\n"
    "    50  ListPaths    push «A»                      cur «A»    stack «A» «A»\n"
    "    51  ListPaths    cur to the right child «C»    cur «C»    stack «A» «A»\n"
    "    52  ListPaths    path «A -> C»                 cur «C»    stack «A» «A»\n"
    "    53  ListPaths    mark «C» visited              cur •«C»   stack «A» «A»\n"
    "    54  ListPaths    write «A -> C»                cur •«C»   stack «A» «A»\n"
    "    55  ListPaths    pop «A» into cur              cur «A»    stack «A»\n"
    "    56  ListPaths    CutPath «A -> C» → «A»        cur «A»    stack «A»\n"
    "    57  ListPaths    pop «A» into cur              cur «A»    stack –\n"
    "    58  ListPaths    CutPath «A» → «A»             cur «A»    stack –\n"
    "\n"
    "  BuildTree pops the node whose next link the token decides: a name hangs\n"
    "  a new node there and pushes it, as its links are still to come; ()\n"
    "  leaves the link empty; a node goes back on the stack until its right\n"
    "  link is read (steps 4 to 8). ListInOrder goes left, pushing, and writes\n"
    "  a name when it pops it (30 to 33). ListPaths pushes the node it leaves,\n"
    "  marks the node it enters and writes the path at a leaf; coming back it\n"
    "  pops the parent, and CutPath shortens the path and takes the parent's\n"
    "  mark away (the root has none), so that the parent is entered once more\n"
    "  and left at once (43 to 49). The written lines are the listing.\n"
    "  A refused text is traced up to the refusal, and its message is the\n"
    "  trace's last line, not repeated on standard error.\n"
    "  Each step's line is bounded: a name, path or line of more than 64\n"
    "  characters is shown as its first 60 and \xE2\x80\xA6, with its length after it,\n"
    "  and a stack deeper than 3 by its top two names and its depth:\n"
    "  stack \xC2\xAB" "C\xC2\xBB \xC2\xAB" "B\xC2\xBB \xE2\x80\xA6 (depth 9,998).\n"
    "  With --json each step is one object, {\"step\": N, \"routine\": R,\n"
    "  \"action\": CODE, ..., \"words\": TEXT, \"cur\": NAME, \"depth\": D,\n"
    "  \"stack\": [NAMES]}: CODE is one of read-name read-empty read-blank\n"
    "  read-end make-root push pop add-left add-right empty-left empty-right\n"
    "  cur-root cur-left cur-right path mark cut write; ... the texts the step\n"
    "  concerns (token, parent, path, before and after, unmarks, text); TEXT\n"
    "  the words above. A cut text KEY is followed by \"KEY_length\": N;\n"
    "  \"stack\", top first, is given only down to depth 3, and a deeper stack\n"
    "  is rebuilt from the pushes (of cur) and the pops.\n"
    "  The trace ends with {\"more_steps\": K} and {\"error\": MESSAGE} if any.\n"
    "\n"
    "Exit status:\n"
    "  0  every tree was built\n"
    "  1  a tree was refused\n"
    "  2  a usage error, a file that cannot be opened, input or output that\n"
    "     cannot be read or written, or memory that ran out\n";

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
  // "-f -" is standard input, so a file named "-" is offered by its path.
  const std::string word =
      options.text == "-" ? "./-" : lab7::cli::ShellWord(options.text);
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
  // A large text is a tree of up to millions of nodes, each long name on the
  // heap; a small one is not worth the heap's growing step.
  constexpr std::size_t kLargeText = std::size_t{1} << 20;
  std::optional<lab7::PagingAhead> paging;
  if (input.size() >= kLargeText) {
    lab7::GrowHeapInLargePages();
    paging.emplace();
  }
  std::string refusal;
  const bool built =
      lab7::cli::WriteTree(std::move(input), options, std::nullopt, out, refusal);
  if (!built) {
    if (!lab7::cli::MessageInOutput(options)) {
      std::fprintf(stderr, "lab7-list: %s\n", refusal.c_str());
    }
    HintAtFile(options);
  }
  if (const int error = Finish(out)) return WriteError(error);
  return built ? kAllBuilt : kSomeRefused;
}

// One tree a line, streamed: memory grows with the longest line only.
int RunLines(const Options& options, const Source& source, BlockWriter& out) {
  std::optional<lab7::cli::LineReader> in;
  if (options.text_given) {
    in.emplace(options.text);
  } else {
    in.emplace(source.fd);
  }
  const LinesDone done = lab7::cli::WriteEachLine(*in, options, out, stderr);
  if (done == LinesDone::kReadFailed) return ReadError(source, in->Error());
  if (done == LinesDone::kSomeRefused) HintAtFile(options);
  if (const int error = Finish(out)) return WriteError(error);
  return done == LinesDone::kSomeRefused ? kSomeRefused : kAllBuilt;
}

int Run(int argc, char** argv) {
  Options options;
  std::string error;
  if (!lab7::cli::ParseOptions(argc, argv, options, error)) {
    return UsageError(error);
  }
  if (options.help || options.version) {
    std::fputs(options.help ? kUsage : kVersion, stdout);
    return std::fflush(stdout) == 0 && !std::ferror(stdout) ? kAllBuilt
                                                            : WriteError();
  }
  Source source;
  if (!options.file.empty() && !source.Open(options.file)) {
    std::fprintf(stderr, "lab7-list: cannot open %s: %s\n", source.name.c_str(),
                 std::strerror(errno));
    return kUsageOrIoError;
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

}  // namespace

int main(int argc, char** argv) {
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
