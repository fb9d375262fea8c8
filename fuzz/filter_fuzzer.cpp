// Feeds arbitrary bytes, as lab7-list would read them, through every output
// mode of the filter with its own writers, into memory, and checks that the
// modes agree: the JSON records parse and hold the plain listing, the
// drawing and the graph account for every node, --lines gives one block per
// non-blank line, each the listing of its line alone, and --trace shows the
// walks' steps as they are taken.
#include <rapidjson/document.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/block_writer.h"
#include "cli/filter.h"
#include "cli/input.h"
#include "cli/options.h"
#include "cli/quote.h"
#include "cli/tree_text.h"
#include "testing/reading_checks.h"
#include "testing/trace_checks.h"

namespace {

using lab7::cli::Options;
using lab7::cli::OutputMode;

void Require(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
  }
}

// A stream into memory, for the block writer.
class MemoryFile {
 public:
  MemoryFile() : file_(open_memstream(&bytes_, &size_)) {
    Require(file_ != nullptr, "open_memstream");
  }
  ~MemoryFile() {
    if (file_ != nullptr) std::fclose(file_);
    std::free(bytes_);
  }
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;

  std::FILE* file() { return file_; }
  // Everything written; the stream is closed.
  std::string Take() {
    std::fclose(file_);
    file_ = nullptr;
    return std::string(bytes_, size_);
  }

 private:
  char* bytes_ = nullptr;
  std::size_t size_ = 0;
  std::FILE* file_;
};

struct Written {
  bool built;
  std::string out;
  std::string refusal;
};

Written WriteOne(std::string_view text, const Options& options,
                 std::optional<std::size_t> line = std::nullopt) {
  MemoryFile memory;
  Written written;
  {
    lab7::cli::BlockWriter out(memory.file());
    written.built = lab7::cli::WriteTree(std::string(text), options, line, out, written.refusal);
    Require(out.Flush(), "memory takes every write");
  }
  written.out = memory.Take();
  return written;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  for (std::size_t at; (at = text.find('\n', from)) != std::string::npos; from = at + 1) {
    lines.push_back(text.substr(from, at - from));
  }
  Require(from == text.size(), "every line ends with a line break");
  return lines;
}

// What a terminal would act on or draw out of order: a byte below 0x20 but
// TAB and LF (none at all where `tab_and_lf` is false), DEL, a C1 control
// and the bidi controls, in UTF-8.
bool HoldsRawControl(std::string_view text, bool tab_and_lf = true) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x20 && !(tab_and_lf && (byte == '\t' || byte == '\n'))) return true;
    if (byte == 0x7F) return true;
    const std::string_view rest = text.substr(i);
    if (byte == 0xC2 && rest.size() > 1 && static_cast<unsigned char>(rest[1]) < 0xA0 &&
        static_cast<unsigned char>(rest[1]) >= 0x80) {
      return true;  // U+0080 to U+009F
    }
    for (const std::string_view bidi :
         {"\u061C", "\u200E", "\u200F", "\u202A", "\u202B", "\u202C", "\u202D", "\u202E",
          "\u2066", "\u2067", "\u2068", "\u2069"}) {
      if (rest.starts_with(bidi)) return true;
    }
  }
  return false;
}

std::size_t CountNodes(lab7::Ttree& tree) {
  std::size_t nodes = 0;
  tree.ForEachNode([&nodes](lab7::ptree&) { ++nodes; });
  return nodes;
}

// The JSON record holds the plain listing: the names in order, then each
// path's names joined as the plain listing joins them.
void CheckJson(const std::string& json, const std::vector<std::string>& plain,
               std::optional<std::size_t> line) {
  Require(json.ends_with('\n') && json.find('\n') == json.size() - 1,
          "a JSON record is one line");
  rapidjson::Document record;
  record.Parse(json.data(), json.size() - 1);
  Require(!record.HasParseError() && record.IsObject(), "a JSON record parses");
  Require(line.has_value() == record.HasMember("line"), "\"line\" only under --lines");
  if (line) Require(record["line"].GetUint64() == *line, "\"line\" is the line's number");
  std::vector<std::string> listed;
  for (const auto& name : record["inorder"].GetArray()) {
    listed.emplace_back(name.GetString(), name.GetStringLength());
  }
  for (const auto& path : record["paths"].GetArray()) {
    std::string joined;
    for (const auto& name : path.GetArray()) {
      if (!joined.empty()) joined += " -> ";
      joined.append(name.GetString(), name.GetStringLength());
    }
    listed.push_back(joined);
  }
  Require(listed == plain, "the JSON record holds the plain listing");
}

// Node lines plus the "… K more nodes" counts make the tree's size.
void CheckDrawing(const std::string& drawing, std::size_t max_depth,
                  std::size_t nodes) {
  constexpr std::string_view kBranches[] = {"├─ ", "└─ "};
  constexpr std::string_view kRules[] = {"│  ", "   "};
  const std::vector<std::string> lines = Lines(drawing);
  Require(!lines.empty(), "the root is drawn");
  std::size_t counted = 1;  // the root's line
  for (std::size_t i = 1; i < lines.size(); ++i) {
    std::string_view rest = lines[i];
    std::size_t depth = 1;
    // Names have no box-drawing characters: the first branch ends the rules.
    for (;;) {
      if (rest.starts_with(kBranches[0]) || rest.starts_with(kBranches[1])) break;
      Require(rest.starts_with(kRules[0]) || rest.starts_with(kRules[1]),
              "a drawn line is rules, a branch, then its side");
      rest.remove_prefix(rest.starts_with(kRules[0]) ? kRules[0].size() : kRules[1].size());
      ++depth;
    }
    rest.remove_prefix(kBranches[0].size());
    if (rest == "∅") continue;
    if (depth <= max_depth) {
      ++counted;
      continue;
    }
    Require(depth == max_depth + 1, "nothing is drawn below the cut");
    Require(rest.starts_with("… "), "a cut subtree is counted");
    rest.remove_prefix(std::string_view("… ").size());
    const std::size_t digits = rest.find(' ');
    Require(digits != std::string_view::npos, "a count and its noun");
    const std::size_t k = std::stoul(std::string(rest.substr(0, digits)));
    Require(rest.substr(digits) == (k == 1 ? " more node" : " more nodes"),
            "the count's noun agrees with it");
    counted += k;
  }
  Require(counted == nodes, "the drawing accounts for every node");
}

// One node statement per tree node: the only lines that open with a label.
void CheckDot(const std::string& dot, std::size_t nodes) {
  std::size_t statements = 0;
  for (const std::string& line : Lines(dot)) {
    if (!line.starts_with("  n")) continue;
    const std::size_t id_end = line.find_first_not_of("0123456789", 3);
    if (id_end != 3 && line.compare(id_end, 9, " [label=\"") == 0) ++statements;
  }
  Require(statements == nodes, "the graph has one node statement per node");
}

// One node element per tree node, in symmetric order: each name, read back
// from XML (the node's title where its text shows only the name's start),
// is the name on that line of the listing, and nothing in it is markup.
void CheckSvg(const std::string& svg, const std::vector<std::string>& listing,
              std::size_t nodes) {
  constexpr std::string_view kNode = "<g class=\"node\">";
  std::size_t at = 0;
  for (const std::string& line : Lines(svg)) {
    if (!line.starts_with(kNode)) continue;
    const std::size_t title = line.find("<title>");
    const std::size_t from = title != std::string::npos
                                 ? title + std::strlen("<title>")
                                 : line.find("\">", line.find("<text")) + 2;
    const std::size_t to = title != std::string::npos ? line.rfind("</title>")
                                                      : line.rfind("</text>");
    std::string name;
    for (std::size_t i = from; i < to; ++i) {
      Require(line[i] != '<', "no markup inside a name");
      if (line[i] != '&') {
        name += line[i];
        continue;
      }
      bool known = false;
      for (const auto& [entity, c] : {std::pair{"&amp;", '&'}, std::pair{"&lt;", '<'},
                                      std::pair{"&gt;", '>'}, std::pair{"&#9;", '\t'}}) {
        if (line.compare(i, std::strlen(entity), entity) == 0) {
          name += c;
          i += std::strlen(entity) - 1;
          known = true;
          break;
        }
      }
      Require(known, "every & begins a reference");
    }
    Require(at < listing.size() && name == listing[at], "the names in symmetric order");
    ++at;
  }
  Require(at == nodes, "the picture has one node element per node");
}

// The lines that --lines builds: split at LF, less a CR at the end and one
// leading byte order mark, blank ones (spaces and tabs only) left out.
std::vector<std::string_view> NonBlankLines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (line.starts_with("\xEF\xBB\xBF")) line.remove_prefix(3);
    if (line.find_first_not_of(" \t") != std::string_view::npos) lines.push_back(line);
  }
  return lines;
}

void CheckLines(std::string_view text) {
  const std::vector<std::string_view> expected = NonBlankLines(text);
  for (const OutputMode mode : {OutputMode::kListing, OutputMode::kJson}) {
    Options options;
    options.per_line = true;
    options.mode = mode;
    MemoryFile memory, messages;
    {
      lab7::cli::BlockWriter out(memory.file());
      lab7::cli::LineReader in(text);
      const auto done = lab7::cli::WriteEachLine(in, options, out, messages.file());
      Require(done != lab7::cli::LinesDone::kReadFailed, "memory is always read");
      Require(out.Flush(), "memory takes every write");
    }
    const std::string out = memory.Take();
    Require(!HoldsRawControl(out), "no control or bidi character in --lines output raw");
    std::string blocks;
    std::size_t refused = 0;
    for (const std::string_view line : expected) {
      Options one;
      one.mode = mode;
      // Its number is not known here; JSON records are checked by count.
      const Written alone = WriteOne(line, one);
      if (mode == OutputMode::kListing) {
        blocks += alone.out + "\n";
      }
      refused += !alone.built;
    }
    if (mode == OutputMode::kListing) {
      Require(out == blocks, "--lines gives each non-blank line's listing as a block");
      const std::string said = messages.Take();
      Require(Lines(said).size() == refused, "one message per refused line");
      Require(!HoldsRawControl(said), "no control or bidi character in a message raw");
    } else {
      const std::vector<std::string> records = Lines(out);
      Require(records.size() == expected.size(), "--lines --json gives a record per line");
      std::uint64_t last = 0;
      for (const std::string& json : records) {
        rapidjson::Document record;
        record.Parse(json.data(), json.size());
        Require(!record.HasParseError() && record.HasMember("line"), "a numbered record");
        Require(record["line"].GetUint64() > last, "records in the order of the lines");
        last = record["line"].GetUint64();
      }
    }
  }
}

// The bytes as a file name or an argument in the program's messages.
void CheckQuoting(std::string_view bytes) {
  Require(!HoldsRawControl(lab7::cli::QuotedForMessage(bytes), false),
          "a quoted name holds no control character raw");
  Require(!HoldsRawControl(lab7::cli::ShellWord(bytes), false),
          "a shell word holds no control character raw");
  // An argument holds no NUL: the bytes up to the first one.
  const std::string arg(bytes.substr(0, bytes.find('\0')));
  for (const std::string& given : {"--" + arg, "--max-steps=" + arg, arg}) {
    const char* argv[] = {"lab7-list", "--trace", given.c_str(), nullptr};
    Options options;
    std::string error;
    if (!lab7::cli::ParseOptions(3, argv, options, error)) {
      Require(!HoldsRawControl(error, false), "a usage error holds no control character raw");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  CheckLines(bytes);

  const std::string_view text = lab7::cli::TextOfInput(bytes);
  Options options;
  const Written plain = WriteOne(text, options);
  options.mode = OutputMode::kJson;
  const Written json = WriteOne(text, options);
  options.mode = OutputMode::kDot;
  const Written dot = WriteOne(text, options);
  options.mode = OutputMode::kSvg;
  const Written svg = WriteOne(text, options);
  options.mode = OutputMode::kDraw;
  options.max_depth = 3;
  const Written cut = WriteOne(text, options);
  options.max_depth = 64;
  const Written drawn = WriteOne(text, options);
  options.ascii = true;
  const Written ascii = WriteOne(text, options);
  // A limit from none to past the steps of most texts, the same for a text
  // on every run.
  Options traced;
  traced.trace = true;
  traced.max_steps = std::hash<std::string_view>{}(text) % (4 * text.size() + 2);
  const Written trace = WriteOne(text, traced);
  Require(trace.built == plain.built && trace.refusal == plain.refusal,
          "the trace refuses the texts that the listing refuses, alike");
  Require(lab7::testing::CheckTraceOfText(text, traced.max_steps).empty(),
          "the trace holds");

  for (const Written* mode : {&json, &dot, &svg, &cut, &drawn, &ascii}) {
    Require(mode->built == plain.built && mode->refusal == plain.refusal,
            "every mode refuses the same texts with the same message");
  }
  for (const Written* mode : {&plain, &json, &dot, &cut, &drawn, &ascii, &trace}) {
    Require(!HoldsRawControl(mode->out) && !HoldsRawControl(mode->refusal, false),
            "no control or bidi character reaches the output or a message raw");
  }
  CheckQuoting(bytes);
  if (!plain.built) {
    Require(lab7::testing::CheckNothingLost(lab7::Utf8Text(text), nullptr, plain.refusal).empty(),
            "a refusal names where it is");
    for (const Written* mode : {&plain, &dot, &svg, &cut, &drawn, &ascii}) {
      Require(mode->out.empty(), "a refused text has no output");
    }
    rapidjson::Document record;
    record.Parse(json.out.data(), json.out.size());
    Require(!record.HasParseError() && record.HasMember("error") &&
                record["error"].GetString() == plain.refusal,
            "the JSON record of a refusal holds its message");
    return 0;
  }

  std::string refusal;
  const auto tree = lab7::cli::ReadTree(std::string(text), refusal);
  Require(tree != nullptr, "what lists, reads");
  Require(lab7::testing::CheckNothingLost(lab7::Utf8Text(text), tree.get(), "").empty(),
          "nothing of the text is lost without a word");
  const std::size_t nodes = CountNodes(*tree);
  CheckJson(json.out, Lines(plain.out), std::nullopt);
  CheckDot(dot.out, nodes);
  CheckSvg(svg.out, Lines(plain.out), nodes);
  CheckDrawing(cut.out, 3, nodes);
  CheckDrawing(drawn.out, 64, nodes);
  Require(Lines(ascii.out).size() == Lines(drawn.out).size(),
          "the ASCII drawing has a line for each line of the other");
  return 0;
}
