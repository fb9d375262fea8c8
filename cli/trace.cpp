#include "cli/trace.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cli/json_writer.h"
#include "cli/tree_text.h"
#include "text/cp1251.h"
#include "tree/listings.h"
#include "tree/reader.h"
#include "tree/walk_observer.h"
#include "walk/walk_code.h"
#include "walk/walk_log.h"
#include "walk/walk_steps.h"
#include "walk/walk_words.h"

namespace lab7::cli {
namespace {

// The columns of a text line, in characters.
constexpr std::size_t kRoutineWidth = 11;
constexpr std::size_t kActionWidth = 28;
constexpr std::size_t kCurWidth = 5;

// The stack is shown whole down to this depth; a deeper one by its top
// kStackTop names and its depth.
constexpr std::size_t kWholeStack = 3;
constexpr std::size_t kStackTop = 2;

// A text of the tree (Windows-1251, each byte a character) as the trace
// shows it: its mark apart, the rest in UTF-8, cut when long. Every step's
// record is then bounded, whatever the tree's names and depth.
ShownText Shown(std::string_view cp1251) {
  ShownText shown;
  shown.marked = !cp1251.empty() && cp1251.front() == VisitedMark;
  if (shown.marked) cp1251.remove_prefix(1);
  shown.length = cp1251.size();
  shown.cut = shown.length > kWholeTextChars;
  AppendUtf8(shown.cut ? cp1251.substr(0, kCutTextChars) : cp1251, shown.utf8);
  if (shown.cut) shown.utf8.append(kShownEllipsis);
  return shown;
}

// «name», as the trace's words quote names, paths and lines.
std::string Quoted(std::string_view cp1251) { return QuotedText(Shown(cp1251)); }

std::size_t Width(std::string_view utf8) {
  std::size_t chars = 0;
  for (const char c : utf8) chars += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return chars;
}

void PadTo(std::string& line, std::size_t column_start, std::size_t width) {
  const std::size_t used = Width(std::string_view(line).substr(column_start));
  if (used < width) line.append(width - used, ' ');
}

// A step as both forms write it: its row of the table (an action code for
// tools), its words, and the texts it concerns (UTF-8), which JSON gives by
// name.
struct StepRecord {
  const StepRow* row;
  StepTexts texts;
  std::string words;
};

using JsonWriter = JsonWriterTo<JsonBuffer>;

void JsonString(JsonWriter& json, std::string_view utf8) {
  json.String(utf8.data(), static_cast<rapidjson::SizeType>(utf8.size()));
}

// Writes each step, up to the limit, as the walks report it; past the limit
// it only counts.
class StepTracer : public WalkObserver {
 public:
  StepTracer(const TraceOptions& options, LineList& out)
      : options_(options), out_(out) {}

  void Step(WalkRoutine routine, WalkAction action, const Ttree* tree,
            const TStack& stack, std::string_view text) override {
    const ptree* cur = tree != nullptr ? tree->cur : nullptr;
    if (action == WalkAction::kCutStarts) {
      if (steps_ < options_.max_steps) {
        // Only as much of the path as its record shows, and its length.
        path_before_ = Shown(text);
        path_before_size_ = text.size();
        marked_before_ = IsVisited(cur->name);
      }
      return;
    }
    if (action == WalkAction::kPushed) ++depth_;
    if (action == WalkAction::kPopped) --depth_;
    ++steps_;
    if (steps_ <= options_.max_steps) {
      const StepRecord record = Describe(action, cur, stack, text);
      // A walk's first step has none before it in the listing.
      const bool first = steps_ == 1 || routine != last_routine_;
      code_line_ = TeachingListingLines().LineOf(
          routine, record.row->step, first ? std::nullopt : std::optional(last_step_));
      last_step_ = record.row->step;
      last_routine_ = routine;
      Write(routine, record, cur, stack);
    }
    last_cur_ = cur;
  }

  // Ends the trace: the count of the steps not written, then the refusal's
  // message, if any.
  void Finish(const std::string* refusal) {
    if (steps_ > options_.max_steps) {
      const std::uint64_t more = steps_ - options_.max_steps;
      if (options_.json) {
        StartJson();
        json_.Key("more_steps");
        json_.Uint64(more);
        EndJson();
      } else {
        out_.Add("\xE2\x80\xA6 " + std::to_string(more) +
                 (more == 1 ? " more step" : " more steps"));
      }
    }
    if (refusal == nullptr) return;
    if (options_.json) {
      StartJson();
      json_.Key("error");
      JsonString(json_, *refusal);
      EndJson();
    } else {
      out_.Add(*refusal);
    }
  }

 private:
  StepRecord Describe(WalkAction action, const ptree* cur, const TStack& stack,
                      std::string_view text) const {
    const bool cut = action == WalkAction::kPathCut;
    const bool unmarked = cut && marked_before_ && !IsVisited(cur->name);
    const bool shortened = cut && text.size() < path_before_size_;
    StepRecord record{&StepRowOf(LoggedStepOf(action, text, unmarked, shortened)), {}, {}};
    for (std::size_t i = 0; i < kStepSlotCount; ++i) {
      const auto slot = static_cast<StepSlot>(i);
      if (SlotUsed(*record.row, slot)) record.texts[i] = SlotText(slot, cur, stack, text);
    }
    record.words = FillWords(record.row->english, record.texts);
    return record;
  }

  // The slot's text at this step.
  ShownText SlotText(StepSlot slot, const ptree* cur, const TStack& stack,
                     std::string_view text) const {
    switch (slot) {
      case StepSlot::kCur:
      case StepSlot::kUnmarks:
        return Shown(cur->name);
      case StepSlot::kName: {
        ShownText bare = Shown(cur->name);
        bare.marked = false;
        return bare;
      }
      case StepSlot::kTop: {
        const ptree* top = nullptr;
        stack.ForEachFromTop(1, [&top](const ptree* item) { top = item; });
        return Shown(top->name);
      }
      case StepSlot::kParent:
        return Shown(last_cur_->name);
      case StepSlot::kBefore:
        return path_before_;
      case StepSlot::kToken:
      case StepSlot::kPath:
      case StepSlot::kAfter:
      case StepSlot::kText:
        return Shown(text);
    }
    return {};
  }

  void Write(WalkRoutine routine, const StepRecord& step, const ptree* cur,
             const TStack& stack) {
    if (options_.json) {
      WriteJson(routine, step, cur, stack);
      return;
    }
    std::string line = std::to_string(steps_);
    if (line.size() < 4) line.insert(0, 4 - line.size(), ' ');
    line += "  ";
    std::size_t column = line.size();
    line += RoutineName(routine);
    PadTo(line, column, kRoutineWidth);
    line += "  ";
    column = line.size();
    line += step.words;
    PadTo(line, column, kActionWidth);
    line += "  cur ";
    column = line.size();
    line += cur != nullptr ? Quoted(cur->name) : "\xE2\x80\x93";  // –
    PadTo(line, column, kCurWidth);
    line += "  stack";
    if (!stack.NotEmpty()) line += " \xE2\x80\x93";
    stack.ForEachFromTop(ShownStackItems(), [&line](const ptree* item) {
      line += ' ';
      line += Quoted(item->name);
    });
    if (depth_ > kWholeStack) {
      line += " ";
      line += kShownEllipsis;
      line += " (depth " + GroupedDigits(depth_) + ")";
    }
    out_.Add(line);
  }

  // How many of the stack's names a step's record shows, from the top.
  std::size_t ShownStackItems() const {
    return depth_ > kWholeStack ? kStackTop : kWholeStack;
  }

  // "key": value, and "key_length": N when the value is cut.
  void JsonText(std::string_view key, const std::string& value,
                std::optional<std::size_t> length) {
    json_.Key(key.data(), static_cast<rapidjson::SizeType>(key.size()));
    JsonString(json_, value);
    if (length) {
      const std::string length_key = std::string(key) + "_length";
      json_.Key(length_key.data(), static_cast<rapidjson::SizeType>(length_key.size()));
      json_.Uint64(*length);
    }
  }

  void WriteJson(WalkRoutine routine, const StepRecord& step, const ptree* cur,
                 const TStack& stack) {
    StartJson();
    json_.Key("step");
    json_.Uint64(steps_);
    json_.Key("routine");
    JsonString(json_, RoutineName(routine));
    json_.Key("action");
    JsonString(json_, step.row->action);
    json_.Key("code_line");
    json_.Uint(code_line_);
    for (const StepSlot slot : FieldSlots(*step.row)) {
      const ShownText& shown = step.texts[static_cast<std::size_t>(slot)];
      JsonText(SlotName(slot), MarkedText(shown),
               shown.cut ? std::optional<std::size_t>(shown.length) : std::nullopt);
    }
    json_.Key("words");
    JsonString(json_, step.words);
    // The visited mark apart from the name, which may begin with • itself.
    if (cur != nullptr) {
      const ShownText shown = Shown(cur->name);
      JsonText("cur", shown.utf8,
               shown.cut ? std::optional<std::size_t>(shown.length) : std::nullopt);
      json_.Key("cur_visited");
      json_.Bool(shown.marked);
    } else {
      json_.Key("cur");
      json_.Null();
    }
    json_.Key("depth");
    json_.Uint64(depth_);
    // A deeper stack is the pushes' and pops' to tell.
    if (depth_ <= kWholeStack) {
      json_.Key("stack");
      json_.StartArray();
      stack.ForEachFromTop([this](const ptree* item) { JsonString(json_, Shown(item->name).utf8); });
      json_.EndArray();
      json_.Key("stack_visited");
      json_.StartArray();
      stack.ForEachFromTop([this](const ptree* item) { json_.Bool(IsVisited(item->name)); });
      json_.EndArray();
    }
    EndJson();
  }

  void StartJson() {
    buffer_.Clear();
    json_.Reset(buffer_);
    json_.StartObject();
    if (options_.line) {
      json_.Key("line");
      json_.Uint64(*options_.line);
    }
  }

  void EndJson() {
    json_.EndObject();
    out_.Add(std::string_view(buffer_.GetString(), buffer_.GetSize()));
  }

  const TraceOptions& options_;
  LineList& out_;
  std::uint64_t steps_ = 0;
  std::uint64_t depth_ = 0;          // the stack's, kept from the pushes and pops
  const ptree* last_cur_ = nullptr;  // cur at the step before
  // The step written before, and the teaching listing's line of this one.
  LoggedStep last_step_ = LoggedStep::kReadName;
  WalkRoutine last_routine_ = WalkRoutine::kBuildTree;
  std::uint32_t code_line_ = 0;
  ShownText path_before_;            // the path that CutPath is given
  std::size_t path_before_size_ = 0;  // and its length, in characters
  bool marked_before_ = false;       // the node CutPath is given was marked
  JsonBuffer buffer_;
  JsonWriter json_;
};

// The lines are in the trace's steps already.
class UnlistedLines : public LineList {
 public:
  void Clear() override {}
  void Add(std::string_view) override {}
};

}  // namespace

bool TraceTree(std::string&& utf8, const TraceOptions& options,
               LineList& out, std::string& refusal) {
  StepTracer tracer(options, out);
  std::string text;
  std::unique_ptr<Ttree> tree;
  RefusedChar refused;
  const bool encoded = EncodeTreeText(utf8, text, refused);
  if (!encoded) refusal = RefusalMessage(refused);
  // Each copy of a large text goes once it is read: the tree holds its names.
  std::string().swap(utf8);
  if (encoded) {
    KeptMessage display;
    BuildTree(tree, text, display, tracer);
    std::string().swap(text);
    if (tree == nullptr) refusal = ToUtf8(display.text());
  }
  if (tree == nullptr) {
    tracer.Finish(&refusal);
    return false;
  }
  UnlistedLines unlisted;
  ListInOrder(tree.get(), unlisted, tracer);
  ListPaths(tree.get(), unlisted, tracer);
  tracer.Finish(nullptr);
  return true;
}

}  // namespace lab7::cli
