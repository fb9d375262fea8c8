// lab7-list: the tree program as a filter. Reads one bracket text (UTF-8)
// from its argument or from standard input and writes both listings, or the
// tree as a Graphviz graph, to standard output.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "text/cp1251.h"
#include "tree/dot.h"
#include "tree/listings.h"
#include "tree/reader.h"

namespace {

constexpr int kBuilt = 0;
constexpr int kRefused = 1;
constexpr int kUsageOrIoError = 2;

constexpr const char kUsage[] =
    "Usage: lab7-list [--dot] [--] [TEXT]\n"
    "Reads a binary tree in bracket notation, such as (A(B()())(C()())),\n"
    "from TEXT or, without TEXT, from all of standard input less one trailing\n"
    "line break. Input and output are UTF-8.\n"
    "Writes the node names in symmetric order, one per line, then one line\n"
    "per leaf with the path from the root (A -> B), and exits 0.\n"
    "  --dot   write the tree as a Graphviz digraph instead:\n"
    "          lab7-list --dot TEXT | dot -Tpng > tree.png\n"
    "  --      TEXT follows, even if it begins with '-'\n"
    "A refused text gets its message on standard error, nothing on standard\n"
    "output, and exit status 1; a usage or output error exits 2.\n";

// Streams the lines to stdout in large UTF-8 blocks, converting each line
// straight into the block, so a line of any length costs no extra copy.
class StdoutLines : public lab7::LineList {
 public:
  StdoutLines() : block_(kBlockSize) {}

  // Drops the lines not yet written; the filter itself never clears.
  void Clear() override { used_ = 0; }

  void Add(std::string_view line) override {
    Write(line);
    Write("\n");
  }

  // Writes what is pending; false once any write has failed.
  bool Flush() {
    if (used_ > 0 && std::fwrite(block_.data(), 1, used_, stdout) != used_) {
      failed_ = true;
    }
    used_ = 0;
    return !failed_;
  }

 private:
  static constexpr std::size_t kBlockSize = 1 << 18;

  void Write(std::string_view cp1251) {
    while (!cp1251.empty()) {
      const std::size_t fits = (kBlockSize - used_) / lab7::kMaxUtf8PerChar;
      if (fits == 0) {
        Flush();
        continue;
      }
      const std::string_view part = cp1251.substr(0, fits);
      used_ = static_cast<std::size_t>(
          lab7::WriteUtf8(part, block_.data() + used_) - block_.data());
      cp1251.remove_prefix(part.size());
    }
  }

  std::vector<char> block_;
  std::size_t used_ = 0;
  bool failed_ = false;
};

class StderrDisplay : public lab7::MessageDisplay {
 public:
  void Show(std::string_view text) override {
    ShowUtf8(lab7::ToUtf8(text));
  }
  void ShowUtf8(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fputc('\n', stderr);
  }
};

bool ReadAll(std::FILE* in, std::string& text) {
  char buffer[1 << 16];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0) {
    text.append(buffer, n);
  }
  return !std::ferror(in);
}

void DropTrailingLineBreak(std::string& text) {
  if (text.ends_with("\r\n")) {
    text.resize(text.size() - 2);
  } else if (text.ends_with('\n')) {
    text.pop_back();
  }
}

int UsageError(const std::string& why) {
  std::fprintf(stderr, "lab7-list: %s\nTry 'lab7-list --help'.\n",
               why.c_str());
  return kUsageOrIoError;
}

}  // namespace

int main(int argc, char** argv) {
  bool dot = false;
  bool options_done = false;
  const char* text_arg = nullptr;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (!options_done && (arg == "--help" || arg == "-h")) {
      std::fputs(kUsage, stdout);
      return kBuilt;
    }
    if (!options_done && arg == "--dot") {
      dot = true;
    } else if (!options_done && arg == "--") {
      options_done = true;
    } else if (!options_done && arg.size() > 1 && arg.front() == '-') {
      return UsageError("unknown option '" + std::string(arg) + "'");
    } else if (text_arg != nullptr) {
      return UsageError("more than one TEXT");
    } else {
      text_arg = argv[i];
    }
  }

  std::string utf8;
  if (text_arg != nullptr) {
    utf8 = text_arg;
  } else {
    if (!ReadAll(stdin, utf8)) {
      std::fprintf(stderr, "lab7-list: cannot read standard input: %s\n",
                   std::strerror(errno));
      return kUsageOrIoError;
    }
    DropTrailingLineBreak(utf8);
  }

  StderrDisplay display;
  std::string text;
  std::string refusal;
  if (!lab7::EncodeTreeText(utf8, text, refusal)) {
    display.ShowUtf8(refusal);
    return kRefused;
  }
  std::string().swap(utf8);

  std::unique_ptr<lab7::Ttree> tree;
  lab7::BuildTree(tree, text, display);
  if (tree == nullptr) return kRefused;
  std::string().swap(text);

  StdoutLines lines;
  if (dot) {
    lab7::ListDot(tree.get(), lines);
  } else {
    lab7::ListInOrder(tree.get(), lines);
    lab7::ListPaths(tree.get(), lines);
  }
  tree.reset();
  if (!lines.Flush() || std::fflush(stdout) != 0) {
    std::fprintf(stderr, "lab7-list: cannot write standard output: %s\n",
                 std::strerror(errno));
    return kUsageOrIoError;
  }
  return kBuilt;
}
