// lab7-list: the tree program as a filter. Reads bracket texts (UTF-8) from
// its argument or standard input and writes both listings, a Graphviz graph,
// JSON records or a text drawing of each tree to standard output.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "cli/block_writer.h"
#include "cli/draw.h"
#include "cli/json_records.h"
#include "cli/options.h"
#include "cli/trace.h"
#include "cli/tree_text.h"
#include "tree/dot.h"

namespace {

using lab7::cli::BlockWriter;
using lab7::cli::Options;
using lab7::cli::OutputMode;

constexpr int kAllBuilt = 0;
constexpr int kSomeRefused = 1;
constexpr int kUsageOrIoError = 2;

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

constexpr const char kVersion[] = "lab7-list 1.0\n";

constexpr const char kUsage[] =
    "Usage: lab7-list [OPTION]... [--] [TEXT]\n"
    "Reads a binary tree in bracket notation, such as (A(B()())(C()())),\n"
    "from TEXT or, without TEXT or with TEXT '-', from standard input, and\n"
    "writes the node names in symmetric order, one per line, then one line\n"
    "per leaf with the path from the root (A -> B).\n"
    "\n"
    "Options:\n"
    "  --lines        read one tree per input line (LF or CRLF); blank lines\n"
    "                 are skipped but counted; each tree's output is followed\n"
    "                 by one empty line, and a refused tree's block is empty\n"
    "  --dot          write each tree as a Graphviz digraph:\n"
    "                 lab7-list --dot TEXT | dot -Tpng > tree.png\n"
    "  --json         write each tree as one JSON object on one line:\n"
    "                 {\"inorder\": [names], \"paths\": [[names], ...]}, with\n"
    "                 \"line\": N under --lines, or {\"error\": MESSAGE}\n"
    "  --draw         draw each tree in preorder, one node a line, indented\n"
    "                 with box-drawing characters; an empty side is shown as\n"
    "                 \xE2\x88\x85 when its sibling is not empty\n"
    "  --max-depth N  with --draw, draw nodes down to depth N (the root is\n"
    "                 at depth 0, default 64); a deeper subtree is one line,\n"
    "                 \xE2\x80\xA6 K more nodes\n"
    "  --trace        write, in place of the output, one line per step of the\n"
    "                 reader and both listings (see Watching the walks); with\n"
    "                 --json one JSON object per step\n"
    "  --max-steps N  with --trace, write the first N steps (default 1000);\n"
    "                 the rest are one line, \xE2\x80\xA6 K more steps\n"
    "  --help         show this help and exit\n"
    "  --version      show the version and exit\n"
    "  --             TEXT follows, even if it begins with '-'\n"
    "\n"
    "Input is UTF-8. One leading byte order mark is dropped from standard\n"
    "input (from each line under --lines), and one trailing line break from\n"
    "all of it. Every character of the text, even after the tree, must have\n"
    "a Windows-1251 code; control characters other than TAB are refused.\n"
    "Give a large tree on standard input: one argument holds at most 128 KiB.\n"
    "\n"
    "A refused text gets its message on standard error (as\n"
    "'lab7-list: line N: MESSAGE' under --lines; in the JSON record itself\n"
    "with --json; at the end of the trace with --trace) and no output of its\n"
    "own. The messages:\n"
    "  Введите дерево!!!             the text is empty\n"
    "  Дерево пустое.                it begins with ()\n"
    "  Не указано имя корня.         the root has no name, as in ((A()())\n"
    "  Дерево введено не полностью.  it ends before every subtree is given\n"
    "  Недопустимый символ: «X».     X has no Windows-1251 code, is a control\n"
    "                                character (shown as U+000A), or is not\n"
    "                                UTF-8 (shown as U+FFFD)\n"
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
    "  With --json each step is one object, {\"step\": N, \"routine\": R,\n"
    "  \"action\": CODE, ..., \"words\": TEXT, \"cur\": NAME, \"stack\": [NAMES]}:\n"
    "  CODE is one of read-name read-empty read-blank read-end make-root push\n"
    "  pop add-left add-right empty-left empty-right cur-root cur-left\n"
    "  cur-right path mark cut write; ... the texts the step concerns (token,\n"
    "  parent, path, before and after, unmarks, text); TEXT the words above.\n"
    "  The trace ends with {\"more_steps\": K} and {\"error\": MESSAGE} if any.\n"
    "\n"
    "Exit status:\n"
    "  0  every tree was built\n"
    "  1  a tree was refused\n"
    "  2  a usage error, or input or output that cannot be read or written\n";

// Writes one tree text in the chosen mode. On a refusal writes nothing but
// the JSON error record, and returns false with the message in `refusal`.
// `utf8_owner`, when given, holds `utf8` and is emptied once it is read.
bool WriteTree(std::string_view utf8, const Options& options,
               std::optional<std::size_t> line, BlockWriter& out,
               std::string& refusal, std::string* utf8_owner = nullptr) {
  if (options.trace) {
    const lab7::cli::TraceOptions trace{options.mode == OutputMode::kJson,
                                        options.max_steps, line};
    return lab7::cli::TraceTree(utf8, trace, out, refusal);
  }
  if (options.mode == OutputMode::kListing) {
    return lab7::cli::ListTree(utf8, out, refusal, utf8_owner);
  }
  const auto tree = lab7::cli::ReadTree(utf8, refusal, utf8_owner);
  if (tree == nullptr) {
    if (options.mode == OutputMode::kJson) {
      lab7::cli::WriteJsonRefusal(refusal, line, out);
    }
    return false;
  }
  switch (options.mode) {
    case OutputMode::kDot: lab7::ListDot(tree.get(), out); break;
    case OutputMode::kJson: lab7::cli::WriteJsonTree(*tree, line, out); break;
    case OutputMode::kDraw:
      lab7::cli::DrawTree(*tree, options.max_depth, out);
      break;
    case OutputMode::kListing: break;
  }
  return true;
}

// JSON records and traces carry a refusal's message themselves.
bool MessageInOutput(const Options& options) {
  return options.mode == OutputMode::kJson || options.trace;
}

void DropByteOrderMark(std::string_view& text) {
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
}

bool ReadAll(std::FILE* in, std::string& text) {
  // A file's size is known: one buffer then takes all of it.
  struct stat st;
  if (fstat(fileno(in), &st) == 0 && S_ISREG(st.st_mode)) {
    text.reserve(static_cast<std::size_t>(st.st_size) + 1);
  }
  char buffer[1 << 16];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0) {
    text.append(buffer, n);
  }
  return !std::ferror(in);
}

int ReadError() {
  std::fprintf(stderr, "lab7-list: cannot read standard input: %s\n",
               std::strerror(errno));
  return kUsageOrIoError;
}

// `error` is the errno of the failed write, which may have been another
// thread's.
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
int Finish(BlockWriter& out) {
  if (!out.Flush()) return out.Error();
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) return errno != 0 ? errno : EIO;
  return 0;
}

// One text: the argument, or all of standard input.
int RunOne(const Options& options, BlockWriter& out) {
  std::string input;
  std::string_view text;
  if (options.text_given) {
    text = options.text;
  } else {
    if (!ReadAll(stdin, input)) return ReadError();
    text = input;
    DropByteOrderMark(text);
    if (text.ends_with("\r\n")) {
      text.remove_suffix(2);
    } else if (text.ends_with('\n')) {
      text.remove_suffix(1);
    }
  }
  std::string refusal;
  const bool built = WriteTree(text, options, std::nullopt, out, refusal,
                               options.text_given ? nullptr : &input);
  if (!built && !MessageInOutput(options)) {
    std::fprintf(stderr, "%s\n", refusal.c_str());
  }
  if (const int error = Finish(out)) return WriteError(error);
  return built ? kAllBuilt : kSomeRefused;
}

bool IsBlank(std::string_view line) {
  return line.find_first_not_of(" \t") == std::string_view::npos;
}

// One tree a line, streamed: memory grows with the longest line only.
int RunLines(const Options& options, BlockWriter& out) {
  // Closed and freed on every way out, a converter's exception included.
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> text_stream(nullptr, std::fclose);
  std::FILE* in = stdin;
  if (options.text_given) {
    text_stream.reset(
        fmemopen(const_cast<char*>(options.text.data()), options.text.size(), "r"));
    if (text_stream == nullptr) return ReadError();
    in = text_stream.get();
  }
  char* buffer = nullptr;
  std::unique_ptr<char*, void (*)(char**)> line_buffer(
      &buffer, [](char** kept) { std::free(*kept); });
  std::size_t capacity = 0;
  std::size_t number = 0;
  bool refused = false;
  std::string refusal;
  ssize_t length;
  while ((length = getline(&buffer, &capacity, in)) >= 0) {
    ++number;
    std::string_view line(buffer, static_cast<std::size_t>(length));
    if (line.ends_with('\n')) line.remove_suffix(1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    DropByteOrderMark(line);
    if (IsBlank(line)) continue;
    if (!WriteTree(line, options, number, out, refusal)) {
      refused = true;
      if (!MessageInOutput(options)) {
        std::fprintf(stderr, "lab7-list: line %zu: %s\n", number, refusal.c_str());
      }
    }
    if (options.mode != OutputMode::kJson) out.Put('\n');
    if (out.Failed()) return WriteError(out.Error());  // no one reads the rest
  }
  if (std::ferror(in)) return ReadError();
  if (const int error = Finish(out)) return WriteError(error);
  return refused ? kSomeRefused : kAllBuilt;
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
  BlockWriter out(stdout);
  return options.per_line ? RunLines(options, out) : RunOne(options, out);
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Run(argc, argv);
  } catch (const std::exception& e) {
    // The text converter could not be opened, or memory ran out.
    std::fprintf(stderr, "lab7-list: %s\n", e.what());
    return kUsageOrIoError;
  }
}
