#include "cli/filter.h"

#include <utility>

#include "cli/draw.h"
#include "cli/html_page.h"
#include "cli/json_records.h"
#include "cli/trace.h"
#include "cli/tree_text.h"
#include "text/cp1251.h"
#include "tree/build.h"
#include "tree/listings.h"
#include "picture/dot.h"
#include "picture/layout.h"
#include "picture/svg.h"
#include "walk/walk_log.h"
#include "walk/walk_player.h"
#include "walk/walk_svg.h"

namespace lab7::cli {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

void DropByteOrderMark(std::string_view& text) {
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
}

bool IsBlank(std::string_view line) {
  // A loop of its own: a line's first byte mostly tells, where
  // find_first_not_of would search its set of two for it.
  for (const char c : line) {
    if (c != ' ' && c != '\t') return false;
  }
  return true;
}

// Reads the UTF-8 into `tree`, which keeps the text, recording the walks
// into `log` as the window's player records them: false with the refusal.
bool RecordWalksOf(std::string&& utf8, WalkLog& log, std::unique_ptr<Ttree>& tree,
                   std::string& refusal) {
  RefusedChar refused;
  if (!CheckTreeText(utf8, refused)) {
    refusal = RefusalMessage(refused);
    return false;
  }
  class : public LineList {
   public:
    void Clear() override {}
    void Add(std::string_view) override {}
  } dropped;
  KeptMessage message;
  if (!RecordWalks(std::move(utf8), TreeText::Units::kUtf8, dropped, message, log, tree)) {
    refusal = MessageOfUtf8Text(message);
    return false;
  }
  return true;
}

// Whether `step` is one of the walks' in `log`; if not, the refusal, and
// `past_last_step` set.
bool StepOfTheWalks(const WalkLog& log, std::uint64_t step, std::string& refusal,
                    bool& past_last_step) {
  past_last_step = step > log.StepCount();
  if (!past_last_step) return true;
  refusal = "--step " + std::to_string(step) + " is past the walks' last step, " +
            std::to_string(log.StepCount());
  return false;
}

// The picture at step `step` of the walks of the tree read from the UTF-8,
// whose names are as typed. The walks are recorded on that tree, which
// keeps the text: a large text is in memory once.
bool WriteSvgAtStep(std::string&& utf8, std::uint64_t step, LineList& out,
                    std::string& refusal, bool& past_last_step) {
  past_last_step = false;
  WalkLog log;
  std::unique_ptr<Ttree> tree;
  if (!RecordWalksOf(std::move(utf8), log, tree, refusal) ||
      !StepOfTheWalks(log, step, refusal, past_last_step)) {
    return false;
  }
  TreeLayout layout;
  LayOut(*tree, layout, TreeText::Units::kUtf8);
  WalkPlayer player(log);
  player.JumpTo(step);
  ListSvgAtStep(layout, LayoutKind::kTidy, player, out);
  return true;
}

// The same for a text that the caller keeps.
bool WriteSvgAtStep(std::string_view utf8, std::uint64_t step, LineList& out,
                    std::string& refusal, bool& past_last_step) {
  return WriteSvgAtStep(std::string(utf8), step, out, refusal, past_last_step);
}

// The browser's page with the tree of `utf8` in it, opening at `step` when
// given: the text is refused here as the page would refuse it.
bool WriteHtml(std::string_view utf8, std::optional<std::uint64_t> step, LineList& out,
               std::string& refusal, bool& past_last_step) {
  past_last_step = false;
  if (step) {
    WalkLog log;
    std::unique_ptr<Ttree> tree;
    if (!RecordWalksOf(std::string(utf8), log, tree, refusal) ||
        !StepOfTheWalks(log, *step, refusal, past_last_step)) {
      return false;
    }
  } else if (ReadTree(utf8, refusal) == nullptr) {
    return false;
  }
  std::string page;
  return LoadPage(page, refusal) && PutTreeIntoPage(page, utf8, step, out, refusal);
}

}  // namespace

std::string_view TextOfInput(std::string_view input) {
  DropByteOrderMark(input);
  // CRLF is tested first, since such a text also ends with "\n" and would keep its "\r". Only one
  // break goes: "a\n\n" becomes "a\n".
  if (input.ends_with("\r\n")) {
    input.remove_suffix(2);
  } else if (input.ends_with('\n')) {
    input.remove_suffix(1);
  }
  return input;
}

bool MessageInOutput(const Options& options) {
  return options.mode == OutputMode::kJson || options.trace;
}

namespace {

// Writes `tree`, read from the text of input line `line`, or the refusal
// of a text that gave none.
bool WriteReadTree(std::unique_ptr<Ttree> tree, const Options& options,
                   std::optional<std::size_t> line, BlockWriter& out,
                   const std::string& refusal) {
  if (tree == nullptr) {
    if (options.mode == OutputMode::kJson) WriteJsonRefusal(refusal, line, out);
    return false;
  }
  switch (options.mode) {
    case OutputMode::kDot: ListDot(tree.get(), out); break;
    case OutputMode::kSvg: {
      TreeLayout layout;
      LayOut(*tree, layout, TreeText::Units::kUtf8);
      ListSvg(layout, LayoutKind::kTidy, out);
      break;
    }
    case OutputMode::kJson: WriteJsonTree(*tree, line, out); break;
    case OutputMode::kDraw:
      DrawTree(*tree, options.max_depth,
               options.ascii ? DrawCharacters::kAscii : DrawCharacters::kBoxDrawing,
               out);
      break;
    case OutputMode::kListing: ListInOrderThenPaths(std::move(tree), out); break;
    case OutputMode::kHtml: break;  // WriteHtml's, before a tree is read
  }
  return true;
}

TraceOptions TraceOf(const Options& options, std::optional<std::size_t> line) {
  return {options.mode == OutputMode::kJson, options.max_steps, line};
}

}  // namespace

bool WriteTree(std::string&& utf8, const Options& options,
               std::optional<std::size_t> line, BlockWriter& out,
               std::string& refusal, bool* past_last_step) {
  bool past = false;
  if (past_last_step == nullptr) past_last_step = &past;
  *past_last_step = false;
  if (options.trace) return TraceTree(std::move(utf8), TraceOf(options, line), out, refusal);
  if (options.mode == OutputMode::kHtml) {
    return WriteHtml(utf8, options.step, out, refusal, *past_last_step);
  }
  if (options.step) {
    return WriteSvgAtStep(std::move(utf8), *options.step, out, refusal, *past_last_step);
  }
  return WriteReadTree(ReadTree(std::move(utf8), refusal), options, line, out, refusal);
}

namespace {

// WriteTree of a line in any mode but the plain listing's.
[[gnu::noinline]] bool WriteLineTree(std::string_view utf8, const Options& options,
                                     std::size_t line, BlockWriter& out,
                                     std::string& refusal) {
  if (options.trace) {
    return TraceTree(std::string(utf8), TraceOf(options, line), out, refusal);
  }
  // Under --lines a step past a line's walks refuses that line alone.
  bool past_last_step = false;
  if (options.mode == OutputMode::kHtml) {
    return WriteHtml(utf8, options.step, out, refusal, past_last_step);
  }
  if (options.step) return WriteSvgAtStep(utf8, *options.step, out, refusal, past_last_step);
  return WriteReadTree(ReadTree(utf8, refusal), options, line, out, refusal);
}

}  // namespace

bool WriteTree(std::string_view utf8, const Options& options, std::size_t line,
               BlockWriter& out, std::string& refusal, KeptTree& kept) {
  // The plain listing first, with no frame for the other modes' work: it
  // is most lines' case, once a line.
  if (options.mode != OutputMode::kListing || options.trace || options.step) {
    return WriteLineTree(utf8, options, line, out, refusal);
  }
  if (!ReadTreeInto(kept, utf8, refusal)) return false;
  ListInOrder(kept.get(), out);
  ListPaths(kept.get(), out);
  return true;
}

LineDone WriteLine(std::string_view line, std::size_t number,
                   const Options& options, BlockWriter& out, std::string& refusal,
                   KeptTree& kept) {
  if (line.ends_with('\r')) line.remove_suffix(1);
  DropByteOrderMark(line);
  if (IsBlank(line)) return LineDone::kBlank;
  const bool built = WriteTree(line, options, number, out, refusal, kept);
  if (options.mode != OutputMode::kJson) out.Put('\n');
  return built ? LineDone::kBuilt : LineDone::kRefused;
}

LineDone WriteLine(std::string&& line, std::size_t number,
                   const Options& options, BlockWriter& out, std::string& refusal) {
  if (line.ends_with('\r')) line.pop_back();
  if (line.starts_with(kByteOrderMark)) line.erase(0, kByteOrderMark.size());
  if (IsBlank(line)) return LineDone::kBlank;
  const bool built = WriteTree(std::move(line), options, number, out, refusal);
  if (options.mode != OutputMode::kJson) out.Put('\n');
  return built ? LineDone::kBuilt : LineDone::kRefused;
}

std::string LineRefusal(std::size_t number, std::string_view refusal) {
  return "lab7-list: line " + std::to_string(number) + ": " + std::string(refusal) + "\n";
}

namespace {

// Reports the refusal of line `number` after the answers before it.
[[gnu::noinline]] void ReportRefusal(std::size_t number, const Options& options,
                                     BlockWriter& out, std::FILE* messages,
                                     const std::string& refusal) {
  if (!MessageInOutput(options)) {
    if (!out.Flush()) throw WriteFailed(out.Error());
    std::fputs(LineRefusal(number, refusal).c_str(), messages);
  }
}

// Reports the refusal of line `number`, if it was refused; returns whether
// it was. Inline: most lines are not.
bool ReportLine(LineDone done, std::size_t number, const Options& options, BlockWriter& out,
                std::FILE* messages, const std::string& refusal) {
  if (done != LineDone::kRefused) return false;
  ReportRefusal(number, options, out, messages, refusal);
  return true;
}

}  // namespace

bool WriteAndReportLine(std::string_view line, std::size_t number,
                        const Options& options, BlockWriter& out,
                        std::FILE* messages, std::string& refusal, KeptTree& kept) {
  return ReportLine(WriteLine(line, number, options, out, refusal, kept), number, options,
                    out, messages, refusal);
}

bool WriteAndReportLine(std::string&& line, std::size_t number,
                        const Options& options, BlockWriter& out,
                        std::FILE* messages, std::string& refusal) {
  return ReportLine(WriteLine(std::move(line), number, options, out, refusal), number,
                    options, out, messages, refusal);
}

LinesDone WriteEachLine(LineReader& in, const Options& options,
                        BlockWriter& out, std::FILE* messages, std::size_t first_line) {
  std::size_t number = first_line - 1;
  bool refused = false;
  std::string refusal;
  KeptTree kept;
  std::string_view line;
  for (;;) {
    // Never wait for input with an answer held back.
    if (!in.Ready() && !out.Flush()) throw WriteFailed(out.Error());
    if (!in.Next(line)) break;
    ++number;
    if (line.size() >= kOwnedLineBytes) {
      std::string owned(line);
      in.ReleaseGiven();  // a long line's memory goes before its tree is read
      if (WriteAndReportLine(std::move(owned), number, options, out, messages, refusal)) {
        refused = true;
      }
    } else {
      if (WriteAndReportLine(line, number, options, out, messages, refusal, kept)) {
        refused = true;
      }
      in.ReleaseGiven();  // a long line's memory goes once it is listed
    }
    if (out.Failed()) throw WriteFailed(out.Error());  // no one reads the rest
  }
  if (in.Error() != 0) return LinesDone::kReadFailed;
  return refused ? LinesDone::kSomeRefused : LinesDone::kAllBuilt;
}

}  // namespace lab7::cli
