/*
 * Runs the tree reader and both listings on a text and holds what a trace reports against
 * independently kept evidence. CheckWalkSteps attaches a watcher to the walks and compares their
 * nodes, stack and marks with a model rebuilt from the pushes and pops. CheckJsonSteps does a like
 * replay from the JSON lines alone, with names in place of nodes. CheckTraceOfText first proves
 * the unlimited JSON trace against the plain listing, then uses its steps as the reference for the
 * JSON and plain traces at a limit. Faults travel as strings, an empty one meaning that nothing
 * broke, and the first fault ends a check.
 */
#include "testing/trace_checks.h"

#include <rapidjson/document.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>

#include "cli/trace.h"
#include "cli/tree_text.h"
#include "testing/recorder.h"
#include "text/cp1251.h"
#include "tree/listings.h"
#include "tree/reader.h"
#include "tree/walk_observer.h"

namespace lab7::testing {
namespace {

// PathTo's result is compared byte for byte with the walk's path, so this must stay equal to what
// ListPaths writes between names.
constexpr std::string_view kSeparator = " -> ";

// The name begins with two marks: the walk marked a node it had marked.
bool MarkedTwice(std::string_view name) {
  return name.size() > 1 && name[0] == VisitedMark && name[1] == VisitedMark;
}

// Strips at most one mark, so marked and unmarked nodes read alike in a path. The result is a view
// into the argument, which must outlive it.
std::string_view Bare(std::string_view name) {
  if (!name.empty() && name.front() == VisitedMark) name.remove_prefix(1);
  return name;
}

// One run's results. The tree is kept beside the lines because CheckEnd reads the marks that the
// walks leave on its nodes.
struct Listed {
  std::unique_ptr<Ttree> tree;
  std::vector<std::string> lines;
  KeptMessage message;
};

// The three walks on Windows-1251 text, watched by `observer` when given.
Listed ListCp1251(std::string_view cp1251, WalkObserver* observer) {
  Listed listed;
  Recorder lines;
  if (observer != nullptr) {
    BuildTree(listed.tree, cp1251, listed.message, *observer);
  } else {
    BuildTree(listed.tree, cp1251, listed.message);
  }
  // A refused text has no tree: both listings are skipped, the lines stay empty and the message
  // tells why.
  if (listed.tree != nullptr) {
    if (observer != nullptr) {
      // Both listings add to the same recorder in this order, which the watcher's check of the
      // routines' order also relies on.
      ListInOrder(listed.tree.get(), lines, *observer);
      ListPaths(listed.tree.get(), lines, *observer);
    } else {
      ListInOrder(listed.tree.get(), lines);
      ListPaths(listed.tree.get(), lines);
    }
  }
  listed.lines = std::move(lines.lines);
  return listed;
}

// Checks each step as it is reported; keeps the first fault.
class CheckingWatcher : public WalkObserver {
 public:
  // A step is judged by the state it leaves: first the order of routines, then what the action
  // claims about cur, then the whole stack against model_. The node is remembered last, as the
  // next step's starting point.
  void Step(WalkRoutine routine, WalkAction action, const Ttree* tree,
            const TStack& stack, std::string_view text) override {
    // After a fault model_ and previous_ are no longer kept up, so later steps could only give
    // follow-on faults.
    if (!fault.empty()) return;
    if (routine != routine_) {
      // The comparison needs the enumerators of WalkRoutine to be declared in the order in which
      // the routines run.
      if (routine < routine_) return Fail("a routine's steps after a later one's");
      if (!model_.empty()) return Fail("a walk ended with nodes on its stack");
      routine_ = routine;
      // A walk's first step has no step before it; a move or an added node reported there fails on
      // this null.
      previous_ = nullptr;
    }
    const ptree* cur = tree != nullptr ? tree->cur : nullptr;
    // The first token is read before there is a root, so that action alone may come without cur.
    // The cases below that use cur rely on this test.
    if (action != WalkAction::kTokenRead && cur == nullptr) {
      return Fail("a step on the tree before the tree is made");
    }
    switch (action) {
      case WalkAction::kTokenRead:
        if (routine != WalkRoutine::kBuildTree) return Fail("a listing reads");
        // Copied, because the name is compared at a later step, when the root or a child is made
        // from the token.
        token_.assign(text);
        break;
      case WalkAction::kRootMade:
        // A link has three states: nullptr while undecided, EmptyLink once decided empty, else a
        // child. A new node must have both links undecided.
        if (cur != tree->root || cur->name != token_ || cur->left != nullptr ||
            cur->right != nullptr) {
          return Fail("the root is not the first token's, undecided");
        }
        break;
      case WalkAction::kPushed:
        model_.push_back(cur);
        break;
      case WalkAction::kPopped:
        // Nodes are compared by address, so two nodes of the same name are still told apart.
        if (model_.empty() || model_.back() != cur) {
          return Fail("a pop gives another node than the pushes left on top");
        }
        model_.pop_back();
        break;
      case WalkAction::kAddedLeft:
      case WalkAction::kAddedRight: {
        const bool left = action == WalkAction::kAddedLeft;
        // The step before must have stood on the parent. With cur on A when token "B" is read, the
        // next step must show B as cur and A's left or right link leading to it.
        if (previous_ == nullptr ||
            (left ? previous_->left : previous_->right) != cur ||
            cur->name != token_ || cur->left != nullptr || cur->right != nullptr) {
          return Fail("an added node is not the token's, undecided, on its side");
        }
        break;
      }
      case WalkAction::kLeftEmpty:
        if (cur->left != EmptyLink) return Fail("left not set empty");
        break;
      case WalkAction::kRightEmpty:
        if (cur->right != EmptyLink) return Fail("right not set empty");
        break;
      case WalkAction::kMovedToRoot:
        if (cur != tree->root) return Fail("cur is not on the root");
        break;
      case WalkAction::kMovedLeft:
        if (previous_ == nullptr || previous_->left != cur) {
          return Fail("cur did not move to the left child");
        }
        break;
      case WalkAction::kMovedRight:
        if (previous_ == nullptr || previous_->right != cur) {
          return Fail("cur did not move to the right child");
        }
        break;
      case WalkAction::kPathSet:
        if (text != PathTo(cur)) return Fail("the path is not the stack's");
        break;
      case WalkAction::kMarkSet:
        // Tested right after the mark is set: a node that already had one would now begin with
        // two.
        if (!IsVisited(cur->name) || MarkedTwice(cur->name)) {
          return Fail("a mark set is not one mark");
        }
        ++marks_set_;
        break;
      case WalkAction::kCutStarts:
        // Remembered before the cut, since by kPathCut the mark is gone and nothing would tell
        // whether one was cleared.
        cut_node_was_marked_ = IsVisited(cur->name);
        break;
      case WalkAction::kPathCut:
        if (IsVisited(cur->name)) return Fail("CutPath left the mark");
        if (cut_node_was_marked_) ++marks_cleared_;
        if (text != PathTo(cur)) return Fail("the cut path is not the stack's");
        break;
      case WalkAction::kLineWritten:
        // Path lines are not judged here; CheckWalkSteps compares them with the plain listing once
        // the walks are over.
        if (routine == WalkRoutine::kListInOrder && text != cur->name) {
          return Fail("symmetric order writes another name than cur's");
        }
        lines.emplace_back(text);
        break;
    }
    // The step's own push or pop is already in model_. Going down from the top, an extra item
    // finds below at 0 and a missing one leaves it above 0. For model_ A, B the stack must give B,
    // then A; B alone leaves below at 1 and fails.
    std::size_t below = model_.size();
    bool same = true;
    stack.ForEachFromTop([&](const ptree* item) {
      same = same && below > 0 && model_[--below] == item;
    });
    if (!same || below != 0) return Fail("the stack is not what the pushes and pops left");
    previous_ = cur;
  }

  // After the walks of a built tree.
  void CheckEnd(Ttree& tree) {
    if (!fault.empty()) return;
    if (!model_.empty()) return Fail("the last walk ended with nodes on its stack");
    // Even a tree of one node must have been through ListPaths, or the marks below would mean
    // nothing.
    if (routine_ != WalkRoutine::kListPaths) return Fail("ListPaths took no step");
    std::uint64_t nodes = 0;
    bool marks_right = true;
    tree.ForEachNode([&](const ptree& node) {
      ++nodes;
      const bool marked = IsVisited(node.name);
      // The two sides are equal for an unmarked root and for a marked node elsewhere; either one
      // the other way round is a fault.
      marks_right = marks_right && marked == (&node != tree.root) &&
                    !MarkedTwice(node.name);
    });
    if (!marks_right) {
      return Fail("ListPaths did not leave one mark on every node but the root");
    }
    // Cross-checks the reported marks with those found on the nodes. In a tree of 3 nodes 2 marks
    // remain, so 3 set and 1 cleared agree, while 3 set and none cleared do not. The root is
    // counted, so nodes - 1 does not wrap.
    if (marks_set_ - marks_cleared_ != nodes - 1) {
      return Fail("the marks set less those cleared are not the marked nodes");
    }
  }

  std::string fault;
  std::vector<std::string> lines;

 private:
  // Overwrites what is there, so callers first return if fault is set. Being void, it can stand in
  // a return statement of Step and CheckEnd.
  void Fail(std::string what) { fault = std::move(what); }

  // ListPaths' path to cur: the bottom of the stack is the root's own push,
  // above it the ancestors of cur.
  std::string PathTo(const ptree* cur) const {
    std::string path;
    // Starting at 1 skips the root's own push. With A, A, B on the stack and cur on C the path is
    // "A -> B -> C"; with the single push A and cur on A it is "A".
    for (std::size_t i = model_.empty() ? 0 : 1; i < model_.size(); ++i) {
      path.append(Bare(model_[i]->name));
      path.append(kSeparator);
    }
    path.append(Bare(cur->name));
    return path;
  }

  WalkRoutine routine_ = WalkRoutine::kBuildTree;
  // Borrowed pointers, bottom first: the tree must live as long as steps are reported.
  std::vector<const ptree*> model_;
  const ptree* previous_ = nullptr;  // cur at the step before
  std::string token_;                // the last token read
  std::uint64_t marks_set_ = 0;
  std::uint64_t marks_cleared_ = 0;
  bool cut_node_was_marked_ = false;
};

std::vector<std::string> Trace(std::string_view utf8, bool json,
                               std::uint64_t max_steps) {
  Recorder out;
  // Filled by TraceTree and dropped here: the checks take the message from the trace's own last
  // line.
  std::string refusal;
  cli::TraceOptions options;
  options.json = json;
  options.max_steps = max_steps;
  cli::TraceTree(std::string(utf8), options, out, refusal);
  return std::move(out.lines);
}

// Steps count from 1, so callers that hold an index pass i + 1.
std::string Numbered(std::uint64_t step, std::string_view what) {
  return "step " + std::to_string(step) + ": " + std::string(what);
}

// One line of JSON, parsed into memory of its own: a trace has many short
// lines, which then cost no allocation each.
class JsonLine {
 public:
  using Document =
      rapidjson::GenericDocument<rapidjson::UTF8<>, rapidjson::MemoryPoolAllocator<>,
                                 rapidjson::MemoryPoolAllocator<>>;
  // The pools start in the two buffers and turn to the heap for what does not fit, so a long line
  // still parses.
  explicit JsonLine(const std::string& line)
      : values_(value_memory_, sizeof value_memory_),
        parsing_(parse_memory_, sizeof parse_memory_),
        d_(&values_, sizeof parse_memory_, &parsing_) {
    d_.Parse(line.data(), line.size());
  }
  // The pools point into this object's own buffers; a copy would point into another object's.
  JsonLine(const JsonLine&) = delete;
  JsonLine& operator=(const JsonLine&) = delete;

  // To be asked before members are looked up: RapidJSON asserts on a lookup in a value that is not
  // an object.
  bool IsObject() const { return !d_.HasParseError() && d_.IsObject(); }
  const Document& operator*() const { return d_; }

 private:
  char value_memory_[8192];
  char parse_memory_[2048];
  // Declared after the buffers and before d_: members are built in this order and destroyed in
  // reverse, so the document goes before the memory it lives in.
  rapidjson::MemoryPoolAllocator<> values_;
  rapidjson::MemoryPoolAllocator<> parsing_;
  Document d_;
};

// The step lines of a JSON trace, parsed; the objects after them are
// {"more_steps": K} and {"error": MESSAGE}.
struct ParsedTrace {
  struct Step {
    std::string routine, words;
  };
  std::vector<Step> steps;
  // Unset when the trace has no such line, which the callers tell apart from a count of 0.
  std::optional<std::uint64_t> more_steps;
  std::optional<std::string> error;
};

// Checks form and order alone: steps, then at most one count of more steps, then at most one
// error. What the steps say is left to CheckJsonSteps and to the comparison in CheckTraceOfText.
std::string Parse(const std::vector<std::string>& trace, ParsedTrace& parsed) {
  for (const std::string& line : trace) {
    const JsonLine json(line);
    if (!json.IsObject()) return "a line is no JSON object: " + line;
    const auto& d = *json;
    if (parsed.error) return "a line after the refusal: " + line;
    if (d.HasMember("error") && d["error"].IsString()) {
      parsed.error = d["error"].GetString();
      continue;
    }
    if (parsed.more_steps) return "a line after the count of more steps: " + line;
    if (d.HasMember("more_steps") && d["more_steps"].IsUint64()) {
      parsed.more_steps = d["more_steps"].GetUint64();
      continue;
    }
    const auto string_member = [&d](const char* key) {
      return d.HasMember(key) && d[key].IsString();
    };
    // Presence is tested before type throughout, since RapidJSON asserts on looking up a missing
    // member. cur may be null, and stack may be left out.
    if (!d.HasMember("step") || !d["step"].IsUint64() || !string_member("routine") ||
        !string_member("action") || !string_member("words") || !d.HasMember("cur") ||
        !(d["cur"].IsString() || d["cur"].IsNull()) || !d.HasMember("depth") ||
        !d["depth"].IsUint64() || (d.HasMember("stack") && !d["stack"].IsArray())) {
      return "a step without its fields: " + line;
    }
    parsed.steps.push_back({d["routine"].GetString(), d["words"].GetString()});
  }
  return "";
}

}  // namespace

PlainListing ListPlainly(std::string_view utf8) {
  PlainListing plain;
  std::string cp1251;
  RefusedChar refused;
  // A text can be refused twice over: here, for a character that cannot be encoded, before the
  // reader runs, or below, by the reader's own message. In both cases built is false.
  if (!EncodeTreeText(utf8, cp1251, refused)) {
    plain.refusal = cli::RefusalMessage(refused);
    return plain;
  }
  Listed listed = ListCp1251(cp1251, nullptr);
  plain.built = listed.tree != nullptr;
  if (listed.message.count() > 0) plain.refusal = ToUtf8(listed.message.text());
  for (const std::string& line : listed.lines) plain.lines.push_back(ToUtf8(line));
  return plain;
}

std::string CheckWalkSteps(std::string_view cp1251) {
  const Listed plain = ListCp1251(cp1251, nullptr);
  CheckingWatcher watcher;
  Listed watched = ListCp1251(cp1251, &watcher);
  // Asked first, because the watcher names the very step that broke, while the comparisons below
  // tell only that the outcome differs.
  if (!watcher.fault.empty()) return watcher.fault;
  if ((watched.tree != nullptr) != (plain.tree != nullptr) ||
      watched.message.count() != plain.message.count() ||
      watched.message.text() != plain.message.text()) {
    return "watched, the reader decides otherwise";
  }
  if (watched.lines != plain.lines) return "watched, the listing differs";
  // A refused text had no listings, so CheckEnd would wrongly ask for steps of ListPaths.
  if (watched.tree == nullptr) return "";
  watcher.CheckEnd(*watched.tree);
  if (!watcher.fault.empty()) return watcher.fault;
  if (watcher.lines != plain.lines) return "the written lines are not the listing";
  return "";
}

namespace {

// A text of a record as the trace shows it: whole up to 64 characters,
// else its first 60 and "…", with its length.
struct ShownText {
  std::string text;
  std::optional<std::uint64_t> length;  // when cut
};

ShownText Shown(std::string_view utf8) {
  std::uint64_t chars = 0;
  std::size_t sixty = utf8.size();  // where the 61st character begins
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    // Bytes of the form 10xxxxxx continue a character, so counting the others counts characters,
    // and a cut falls between two of them.
    if ((static_cast<unsigned char>(utf8[i]) & 0xC0) == 0x80) continue;
    if (chars == 60) sixty = i;
    ++chars;
  }
  // 62 characters are shown whole although sixty was set; 65 become the first 60 and "…", with
  // length 65.
  if (chars <= 64) return {std::string(utf8), std::nullopt};
  return {std::string(utf8.substr(0, sixty)) + "\xE2\x80\xA6", chars};
}

// The text of `key` in a step's record, with its length when cut; false
// when the record does not have it so.
template <typename Object>
bool TextOf(const Object& d, const char* key, ShownText& text) {
  if (!d.HasMember(key) || !d[key].IsString()) return false;
  text.text = d[key].GetString();
  // The length of "cur" is looked for under "cur_length"; without that member the text counts as
  // whole.
  const std::string length_key = std::string(key) + "_length";
  text.length = std::nullopt;
  if (d.HasMember(length_key.c_str())) {
    if (!d[length_key.c_str()].IsUint64()) return false;
    text.length = d[length_key.c_str()].GetUint64();
  }
  return true;
}

// CheckJsonTrace, which also gives the steps' routines and words.
std::string CheckJsonSteps(const std::vector<std::string>& trace,
                           const PlainListing& plain,
                           std::vector<ParsedTrace::Step>& steps) {
  // Starts empty, so the first step counts as a change of routine, with nothing on the stack yet.
  std::string routine;
  // Bottom first, as the pushes showed cur: its name, and whether marked.
  std::vector<std::pair<std::string, bool>> stack;
  std::vector<ShownText> written;
  std::uint64_t expected_step = 0;
  std::string last_action;
  for (const std::string& line : trace) {
    const JsonLine json(line);
    if (!json.IsObject()) return "a line is no JSON object: " + line;
    const auto& d = *json;
    if (d.HasMember("error")) {
      // Compared by address, which works because the loop holds a reference into the trace, not a
      // copy.
      if (&line != &trace.back()) return "the refusal does not end the trace";
      if (plain.built) return "a trace of a built tree ends with a refusal";
      if (!d["error"].IsString() || d["error"].GetString() != plain.refusal) {
        return "the trace ends with another message than the refusal";
      }
      // Leaves before the checks after the loop, so names still on the stack are accepted when a
      // text is refused.
      return "";
    }
    // A line with a count of more steps fails here too, so the trace must have been made without a
    // limit.
    if (!d.HasMember("step") || !d["step"].IsUint64() || !d.HasMember("routine") ||
        !d["routine"].IsString() || !d.HasMember("action") ||
        !d["action"].IsString() || !d.HasMember("cur") || !d.HasMember("words") || !d["words"].IsString() ||
        !d.HasMember("depth") || !d["depth"].IsUint64()) {
      return "not a step: " + line;
    }
    steps.push_back({d["routine"].GetString(), d["words"].GetString()});
    ++expected_step;
    if (d["step"].GetUint64() != expected_step) {
      return Numbered(expected_step, "numbered otherwise");
    }
    if (routine != d["routine"].GetString()) {
      if (!stack.empty()) return Numbered(expected_step, "a walk left its stack");
      routine = d["routine"].GetString();
    }
    const std::string_view action = d["action"].GetString();
    last_action = action;
    ShownText cur;
    bool cur_visited = false;
    if (!d["cur"].IsNull()) {
      if (!TextOf(d, "cur", cur)) return Numbered(expected_step, "a cur of another form");
      // A cut cur has 61 characters, 60 and "…", so Shown leaves it whole. More than 64 characters
      // should have been cut, and a length of 64 or less belongs to a name that should not have
      // been.
      if (Shown(cur.text).length || (cur.length && *cur.length <= 64)) {
        return Numbered(expected_step, "cur is cut otherwise");
      }
      // The mark apart from the name, which may begin with • itself.
      if (!d.HasMember("cur_visited") || !d["cur_visited"].IsBool()) {
        return Numbered(expected_step, "cur without whether it is visited");
      }
      cur_visited = d["cur_visited"].GetBool();
      if (action == "mark" && !cur_visited) return Numbered(expected_step, "a mark not told");
    }
    if (action == "push" || action == "pop") {
      if (!d["cur"].IsString()) return Numbered(expected_step, "no cur to push or pop");
      // The mark is kept as it was at the push; the pop and the shown stack must repeat it along
      // with the name.
      const std::pair<std::string, bool> item{cur.text, cur_visited};
      if (action == "push") {
        stack.push_back(item);
      } else if (stack.empty() || stack.back() != item) {
        return Numbered(expected_step, "the pop gives another name than the top");
      } else {
        stack.pop_back();
      }
    } else if (action == "write") {
      ShownText text;
      if (!TextOf(d, "text", text)) return Numbered(expected_step, "a write without its text");
      written.push_back(text);
    }
    if (d["depth"].GetUint64() != stack.size()) {
      return Numbered(expected_step, "the depth is not what the pushes and pops left");
    }
    // A stack of up to 3 names must be shown, the empty one included; from depth 4 on it must be
    // left out and the depth alone tells of it.
    if (d.HasMember("stack") != (stack.size() <= 3)) {
      return Numbered(expected_step, "the stack is shown otherwise than its depth asks");
    }
    if (!d.HasMember("stack")) continue;
    const auto& shown = d["stack"];
    if (!shown.IsArray() || shown.Size() != stack.size() || !d.HasMember("stack_visited") ||
        !d["stack_visited"].IsArray() || d["stack_visited"].Size() != stack.size()) {
      return Numbered(expected_step, "the stack is not what the pushes and pops left");
    }
    const auto& visited = d["stack_visited"];
    for (rapidjson::SizeType i = 0; i < shown.Size(); ++i) {
      // The trace shows the top first and the replayed stack is held bottom first: at depth 3,
      // shown item 0 is stack[2].
      const auto& [name, marked] = stack[stack.size() - 1 - i];
      if (!shown[i].IsString() || name != shown[i].GetString() || !visited[i].IsBool() ||
          marked != visited[i].GetBool()) {
        return Numbered(expected_step, "the stack is not what the pushes and pops left");
      }
    }
  }
  // Reached when no error line ended the loop, so a refused text has lost its message.
  if (!plain.built) return "a refused text's trace does not end with the message";
  if (!stack.empty()) return "the trace ends with names on the stack";
  if (routine != "ListPaths" || last_action != "cut") {
    return "the trace does not end with ListPaths' last cut";
  }
  if (written.size() != plain.lines.size()) return "the written lines are not the listing";
  for (std::size_t i = 0; i < written.size(); ++i) {
    // The listing is cut by the same rule as the trace. Comparing lengths as well tells apart long
    // lines that share their first 60 characters.
    const ShownText line = Shown(plain.lines[i]);
    if (written[i].text != line.text || written[i].length != line.length) {
      return "the written lines are not the listing";
    }
  }
  return "";
}

}  // namespace

std::string CheckJsonTrace(const std::vector<std::string>& trace,
                           const PlainListing& plain) {
  std::vector<ParsedTrace::Step> steps;
  return CheckJsonSteps(trace, plain, steps);
}

std::string CheckTraceOfText(std::string_view utf8, std::uint64_t max_steps) {
  const PlainListing plain = ListPlainly(utf8);
  const auto unlimited = std::numeric_limits<std::uint64_t>::max();
  ParsedTrace parsed;
  if (std::string fault = CheckJsonSteps(Trace(utf8, true, unlimited), plain,
                                         parsed.steps);
      !fault.empty()) {
    return "JSON: " + fault;
  }
  // CheckJsonSteps gives back steps alone, but has already matched the trace's ending with plain,
  // so the message can be taken from there.
  parsed.error = plain.built ? std::nullopt : std::optional(plain.refusal);
  const std::uint64_t steps = parsed.steps.size();
  const std::uint64_t shown = std::min(max_steps, steps);
  const std::string at = " at --max-steps " + std::to_string(max_steps);

  ParsedTrace bounded;
  if (std::string fault = Parse(Trace(utf8, true, max_steps), bounded);
      !fault.empty()) {
    return fault + at;
  }
  if (bounded.steps.size() != shown || bounded.error != parsed.error) {
    return "JSON: not the first steps and the message" + at;
  }
  for (std::uint64_t i = 0; i < shown; ++i) {
    if (bounded.steps[i].words != parsed.steps[i].words) {
      return Numbered(i + 1, "JSON: not the step of the whole trace" + at);
    }
  }
  // A limit equal to the number of steps leaves nothing over, and then the line must be absent,
  // not give 0.
  const std::optional<std::uint64_t> more =
      steps > max_steps ? std::optional<std::uint64_t>(steps - max_steps)
                        : std::nullopt;
  if (bounded.more_steps != more) return "JSON: the wrong count of more steps" + at;

  const std::vector<std::string> text = Trace(utf8, false, max_steps);
  // With 10 steps, a limit of 4 and a refused text: 4 steps, the count of 6 more and the message
  // make 6 lines. This test also makes the indexing of text below valid.
  const std::size_t expected_lines = shown + (more ? 1 : 0) + (plain.built ? 0 : 1);
  if (text.size() != expected_lines) return "plain: the wrong number of lines" + at;
  for (std::uint64_t i = 0; i < shown; ++i) {
    std::string number = std::to_string(i + 1);
    // Numbers are right-aligned to four places: step 7 begins with three spaces, and step 12345
    // keeps its five digits.
    if (number.size() < 4) number.insert(0, 4 - number.size(), ' ');
    const std::string prefix = number + "  " + parsed.steps[i].routine;
    if (!text[i].starts_with(prefix) ||
        text[i].find(parsed.steps[i].words) == std::string::npos) {
      return Numbered(i + 1, "the plain line is not the JSON step" + at);
    }
  }
  if (more) {
    const std::string expected = "\xE2\x80\xA6 " + std::to_string(*more) +
                                 (*more == 1 ? " more step" : " more steps");
    if (text[shown] != expected) return "plain: the wrong count of more steps" + at;
  }
  if (!plain.built && text.back() != plain.refusal) {
    return "plain: the trace does not end with the message" + at;
  }
  return "";
}

std::string CheckTraceAtEveryLimit(std::string_view utf8) {
  std::string cp1251;
  RefusedChar refused;
  // A text that cannot be encoded has no walk to watch, yet its traces are still checked below for
  // the refusal.
  if (EncodeTreeText(utf8, cp1251, refused)) {
    if (std::string fault = CheckWalkSteps(cp1251); !fault.empty()) return fault;
  }
  ParsedTrace parsed;
  const auto unlimited = std::numeric_limits<std::uint64_t>::max();
  if (std::string fault = Parse(Trace(utf8, true, unlimited), parsed); !fault.empty()) {
    return fault;
  }
  const std::uint64_t steps = parsed.steps.size();
  for (const std::uint64_t limit : {std::uint64_t{0}, std::uint64_t{1}, steps - 1,
                                    steps, steps + 1}) {
    // With no steps, steps - 1 wraps to the largest 64-bit value and is skipped, while 0 and 1
    // still run. With one step some limits repeat, which merely checks them again.
    if (limit > steps + 1) continue;  // all but one of no steps
    if (std::string fault = CheckTraceOfText(utf8, limit); !fault.empty()) {
      return fault;
    }
  }
  return "";
}

}  // namespace lab7::testing
