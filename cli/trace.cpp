#include "cli/trace.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <memory>
#include <utility>
#include <vector>

#include "cli/tree_text.h"
#include "text/cp1251.h"
#include "tree/listings.h"
#include "tree/reader.h"
#include "tree/walk_observer.h"

namespace lab7::cli {
namespace {

// How the visited mark is drawn: the mark itself is the character 0.
constexpr std::string_view kDrawnMark = "\xE2\x80\xA2";  // •

// The columns of a text line, in characters.
constexpr std::size_t kRoutineWidth = 11;
constexpr std::size_t kActionWidth = 28;
constexpr std::size_t kCurWidth = 5;

std::string_view RoutineName(WalkRoutine routine) {
  switch (routine) {
    case WalkRoutine::kBuildTree: return "BuildTree";
    case WalkRoutine::kListInOrder: return "ListInOrder";
    case WalkRoutine::kListPaths: return "ListPaths";
  }
  return "?";
}

// A name of the tree (Windows-1251) in UTF-8, its mark drawn.
void AppendName(std::string_view name, std::string& out) {
  if (!name.empty() && name.front() == VisitedMark) {
    out.append(kDrawnMark);
    name.remove_prefix(1);
  }
  AppendUtf8(name, out);
}

std::string Name(std::string_view name) {
  std::string out;
  AppendName(name, out);
  return out;
}

// «name», as the trace's words quote names, paths and lines; a visited
// mark is drawn in front, outside the name.
std::string Quoted(std::string_view cp1251) {
  std::string out;
  if (!cp1251.empty() && cp1251.front() == VisitedMark) {
    out.append(kDrawnMark);
    cp1251.remove_prefix(1);
  }
  out.append("\xC2\xAB");
  AppendUtf8(cp1251, out);
  out.append("\xC2\xBB");
  return out;
}

std::size_t Width(std::string_view utf8) {
  std::size_t chars = 0;
  for (const char c : utf8) chars += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return chars;
}

void PadTo(std::string& line, std::size_t column_start, std::size_t width) {
  const std::size_t used = Width(std::string_view(line).substr(column_start));
  if (used < width) line.append(width - used, ' ');
}

// A step as both forms write it: an action code for tools, the same in plain
// words, and the texts it concerns (UTF-8), which JSON gives by name.
struct StepWords {
  struct Field {
    std::string_view key;
    std::string value;
  };
  StepWords(std::string_view code, std::string words,
            std::vector<Field> fields = {})
      : code(code), words(std::move(words)), fields(std::move(fields)) {}
  std::string_view code;
  std::string words;
  std::vector<Field> fields;
};

using JsonWriter = rapidjson::Writer<rapidjson::StringBuffer>;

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
        path_before_.assign(text);
        marked_before_ = IsVisited(cur->name);
      }
      return;
    }
    ++steps_;
    if (steps_ <= options_.max_steps) {
      Write(routine, Describe(action, cur, stack, text), cur, stack);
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
  StepWords Describe(WalkAction action, const ptree* cur, const TStack& stack,
                     std::string_view text) const {
    switch (action) {
      case WalkAction::kTokenRead:
        if (text.empty()) return {"read-blank", "read a blank token"};
        if (text.front() == EndToken[0]) {
          return {"read-end", "read the end of the text"};
        }
        if (text.front() == EmptyToken[0]) return {"read-empty", "read ()"};
        return {"read-name", "read " + Quoted(text), {{"token", Name(text)}}};
      case WalkAction::kRootMade:
        return {"make-root", "make the tree, root " + Quoted(cur->name)};
      case WalkAction::kPushed: {
        const ptree* top = nullptr;
        stack.ForEachFromTop([&top](const ptree* item) {
          if (top == nullptr) top = item;
        });
        return {"push", "push " + Quoted(top->name)};
      }
      case WalkAction::kPopped:
        return {"pop", "pop " + Quoted(cur->name) + " into cur"};
      case WalkAction::kAddedLeft:
        return {"add-left",
                "add " + Quoted(cur->name) + " left of " + Quoted(last_cur_->name),
                {{"parent", Name(last_cur_->name)}}};
      case WalkAction::kAddedRight:
        return {"add-right",
                "add " + Quoted(cur->name) + " right of " + Quoted(last_cur_->name),
                {{"parent", Name(last_cur_->name)}}};
      case WalkAction::kLeftEmpty:
        return {"empty-left", "set the left of " + Quoted(cur->name) + " to ()"};
      case WalkAction::kRightEmpty:
        return {"empty-right",
                "set the right of " + Quoted(cur->name) + " to ()"};
      case WalkAction::kMovedToRoot:
        return {"cur-root", "cur to the root " + Quoted(cur->name)};
      case WalkAction::kMovedLeft:
        return {"cur-left", "cur to the left child " + Quoted(cur->name)};
      case WalkAction::kMovedRight:
        return {"cur-right", "cur to the right child " + Quoted(cur->name)};
      case WalkAction::kPathSet:
        return {"path", "path " + Quoted(text), {{"path", Name(text)}}};
      case WalkAction::kMarkSet:
        return {"mark", "mark " + Quoted(cur->name.substr(1)) + " visited"};
      case WalkAction::kPathCut: {
        StepWords cut{"cut",
                      "CutPath " + Quoted(path_before_) + " \xE2\x86\x92 " +
                          Quoted(text),
                      {{"before", Name(path_before_)}, {"after", Name(text)}}};
        if (marked_before_ && !IsVisited(cur->name)) {
          cut.words += ", unmarks " + Quoted(cur->name);
          cut.fields.push_back({"unmarks", Name(cur->name)});
        }
        return cut;
      }
      case WalkAction::kLineWritten:
        return {"write", "write " + Quoted(text), {{"text", Name(text)}}};
      case WalkAction::kCutStarts:
        break;
    }
    return {"?", "?"};
  }

  void Write(WalkRoutine routine, const StepWords& step, const ptree* cur,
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
    stack.ForEachFromTop([&line](const ptree* item) {
      line += ' ';
      line += Quoted(item->name);
    });
    out_.Add(line);
  }

  void WriteJson(WalkRoutine routine, const StepWords& step, const ptree* cur,
                 const TStack& stack) {
    StartJson();
    json_.Key("step");
    json_.Uint64(steps_);
    json_.Key("routine");
    JsonString(json_, RoutineName(routine));
    json_.Key("action");
    JsonString(json_, step.code);
    for (const StepWords::Field& field : step.fields) {
      json_.Key(field.key.data(),
                static_cast<rapidjson::SizeType>(field.key.size()));
      JsonString(json_, field.value);
    }
    json_.Key("words");
    JsonString(json_, step.words);
    json_.Key("cur");
    if (cur != nullptr) {
      JsonString(json_, Name(cur->name));
    } else {
      json_.Null();
    }
    json_.Key("stack");
    json_.StartArray();
    stack.ForEachFromTop(
        [this](const ptree* item) { JsonString(json_, Name(item->name)); });
    json_.EndArray();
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
  const ptree* last_cur_ = nullptr;  // cur at the step before
  std::string path_before_;          // the path that CutPath is given
  bool marked_before_ = false;       // the node CutPath is given was marked
  rapidjson::StringBuffer buffer_;
  JsonWriter json_;
};

// The lines are in the trace's steps already.
class UnlistedLines : public LineList {
 public:
  void Clear() override {}
  void Add(std::string_view) override {}
};

}  // namespace

bool TraceTree(std::string_view utf8, const TraceOptions& options,
               LineList& out, std::string& refusal) {
  StepTracer tracer(options, out);
  std::string text;
  std::unique_ptr<Ttree> tree;
  RefusedChar refused;
  if (!EncodeTreeText(utf8, text, refused)) {
    refusal = RefusalMessage(refused);
  } else {
    KeptMessage display;
    BuildTree(tree, text, display, tracer);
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
