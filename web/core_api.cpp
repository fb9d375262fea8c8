// What the page calls: plain C functions over the core, one build at a
// time. Texts come in as UTF-8 bytes in the module's memory; what comes back
// is a pointer to bytes that stay valid until the next call, with their
// count from lab7_result_size().
#include <emscripten/emscripten.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "picture/in_sight.h"
#include "picture/layout.h"
#include "picture/palette.h"
#include "picture/svg.h"
#include "text/cp1251.h"
#include "tree/build.h"
#include "tree/reader.h"
#include "walk/legend.h"
#include "walk/step_marks.h"
#include "walk/teaching_listing.h"
#include "walk/walk_code.h"
#include "walk/walk_log.h"
#include "walk/walk_player.h"
#include "walk/walk_quiz.h"
#include "walk/walk_words.h"
#include "web/listing.h"

namespace {

// The names of the picture's tree by the order its nodes were made, as the
// player's words show them.
class NamesById : public lab7::NodeNames {
 public:
  void Reset(lab7::Ttree& tree) {
    nodes_.clear();
    nodes_.reserve(tree.NodeCount());
    tree.ForEachNode([this](const lab7::ptree& node) { nodes_.push_back(&node); });
  }
  void AppendName(lab7::NodeId node, std::size_t chars, std::string& out) const override {
    lab7::AppendUtf8(std::string_view(nodes_[node]->name).substr(0, chars), out);
  }

 private:
  std::vector<const lab7::ptree*> nodes_;
};

// The tree of the last build as the picture and the player have it: read
// again from the Windows-1251 form of its text, as the window's «Дерево»
// reads it, so that the walks' log numbers the same nodes.
struct Picture {
  std::string cp1251;
  std::unique_ptr<lab7::Ttree> tree;
  lab7::TreeLayout layout;
  std::vector<std::uint32_t> leaf_ranks;  // rising
  NamesById names;
  lab7::InSight sight;
  // The walks, recorded when first played.
  lab7::WalkLog log;
  std::unique_ptr<lab7::WalkPlayer> player;
  std::unique_ptr<lab7::StepMarks> marks;
  // «Проверь себя»: the question waiting, and the answers given.
  std::optional<lab7::QuizQuestion> question;
  lab7::QuizRecord record;
};

struct Core {
  // The listing of the last text that built: the player's lines written
  // come from it, so a refused text only hides it from the memo.
  lab7::web::Listing listing;
  bool memo_shows_listing = false;
  std::string message;  // of the last build, UTF-8; empty when it built
  std::string built;    // the text of the last build that gave a tree
  std::unique_ptr<Picture> picture;
  std::string_view result;  // what the last call handed back
  std::string text;         // a text made for the caller
  std::vector<std::int32_t> numbers;  // numbers made for the caller
  std::vector<std::uint8_t> bytes;    // bytes made for the caller
};

Core& TheCore() {
  static Core core;
  return core;
}

// Hands `bytes` back, which must stay as they are until the next call.
const char* Result(std::string_view bytes) {
  TheCore().result = bytes;
  return bytes.data();
}

}  // namespace

extern "C" {

// Builds the tree of the typed text and lists it, as the form's
// «Построить дерево» does: true, or false with the message that refuses it.
// The memo is emptied first either way; a refused text leaves the picture
// (and the listing its player lights) of the last one that built.
EMSCRIPTEN_KEEPALIVE int lab7_build(const char* utf8, std::size_t size) {
  Core& core = TheCore();
  core.memo_shows_listing = false;
  core.message.clear();
  const std::string_view text(utf8, size);
  lab7::RefusedChar refused;
  if (!lab7::CheckTreeText(text, refused)) {
    core.message = lab7::ToUtf8(lab7::InvalidCharMessagePrefix) +
                   lab7::ShownForm(refused) +
                   lab7::ToUtf8(lab7::InvalidCharMessageSuffix);
    return 0;
  }
  lab7::KeptMessage display;
  std::unique_ptr<lab7::Ttree> tree;
  lab7::BuildTree(tree, lab7::Utf8Text(text), display);
  if (tree == nullptr) {
    core.message = lab7::ToUtf8(display.text());
    return 0;
  }
  core.picture.reset();
  core.listing.Clear();
  lab7::ListInOrderThenPaths(std::move(tree), core.listing);
  core.memo_shows_listing = true;
  // The picture shows the last text that built, as the window's «Дерево».
  core.built.assign(text);
  return 1;
}

// The picture's colours as CSS, one JSON object: the page paints in the
// window's and the SVG's colours, each mark in its own.
EMSCRIPTEN_KEEPALIVE const char* lab7_palette() {
  namespace p = lab7::palette;
  const std::pair<const char*, p::Rgb> colours[] = {
      {"back", p::kBackground}, {"edge", p::kEdge},         {"fill", p::kNodeFill},
      {"text", p::kNodeText},   {"lit", p::kLitFill},       {"ring", p::kCurRing},
      {"stack", p::kStackTint}, {"path", p::kPathEdge},     {"visited", p::kVisitedMark},
      {"veil", p::kVeil},       {"selection", p::kSelectionRing},
  };
  static std::string json;
  json = "{";
  for (const auto& [name, colour] : colours) {
    if (json.size() > 1) json += ',';
    json += '"';
    json += name;
    json += "\":\"" + p::CssRgb(colour) + '"';
  }
  json += '}';
  return Result(json);
}

// The legend's words, UTF-8, one a line, in lab7::LegendMark's order.
EMSCRIPTEN_KEEPALIVE const char* lab7_legend() {
  static std::string words;
  words.clear();
  for (const std::string_view w : lab7::kLegendWords) {
    words += w;
    words += '\n';
  }
  return Result(words);
}

// The message of the last build, UTF-8; none when it built.
EMSCRIPTEN_KEEPALIVE const char* lab7_message() { return Result(TheCore().message); }

// The memo's line count: the listing's, or 0 after a refused text.
EMSCRIPTEN_KEEPALIVE double lab7_line_count() {
  const Core& core = TheCore();
  return core.memo_shows_listing ? static_cast<double>(core.listing.size()) : 0;
}

// Lines [first, first + count) of the memo, each with its line break.
EMSCRIPTEN_KEEPALIVE const char* lab7_lines(double first, double count) {
  Core& core = TheCore();
  if (!core.memo_shows_listing) return Result({});
  return Result(core.listing.Lines(static_cast<std::size_t>(first),
                                   static_cast<std::size_t>(count)));
}

EMSCRIPTEN_KEEPALIVE double lab7_result_size() {
  return static_cast<double>(TheCore().result.size());
}


// The picture of the last build: lays its tree out and returns its node
// count; 0 when the last build gave no tree.
EMSCRIPTEN_KEEPALIVE double lab7_show_tree() {
  Core& core = TheCore();
  if (core.built.empty()) return 0;
  if (core.picture == nullptr) {
    auto picture = std::make_unique<Picture>();
    lab7::RefusedChar refused;
    if (!lab7::EncodeTreeText(core.built, picture->cp1251, refused)) return 0;
    lab7::KeptMessage display;
    lab7::BuildTree(picture->tree, picture->cp1251, display);
    if (picture->tree == nullptr) return 0;
    lab7::LayOut(*picture->tree, picture->layout);
    const lab7::TreeLayout& layout = picture->layout;
    for (std::uint32_t r = 0; r < layout.size(); ++r) {
      if (layout.left(r) == lab7::kNoRank && layout.right(r) == lab7::kNoRank) {
        picture->leaf_ranks.push_back(r);
      }
    }
    picture->names.Reset(*picture->tree);
    core.picture = std::move(picture);
  }
  return core.picture->layout.size();
}

// The picture's widest x in units (kind 0: tidy, 1: symmetric order) and
// its levels.
EMSCRIPTEN_KEEPALIVE double lab7_tree_width(int kind) {
  return TheCore().picture->layout.width(kind == 0 ? lab7::LayoutKind::kTidy
                                                   : lab7::LayoutKind::kSymmetricOrder);
}
EMSCRIPTEN_KEEPALIVE double lab7_tree_levels() { return TheCore().picture->layout.levels(); }

// What a view shows (FindInSight): a pointer to 32-bit numbers, the count of
// nodes and of edges, then rank, twice x and depth of each node, then twice
// x and depth of either end of each edge.
EMSCRIPTEN_KEEPALIVE const std::int32_t* lab7_in_sight(int kind, double left, double right,
                                                       double top, double bottom,
                                                       double unit_pixels,
                                                       double level_pixels) {
  Core& core = TheCore();
  Picture& p = *core.picture;
  const auto layout_kind = kind == 0 ? lab7::LayoutKind::kTidy : lab7::LayoutKind::kSymmetricOrder;
  lab7::FindInSight(p.layout, layout_kind, {left, right, top, bottom, unit_pixels, level_pixels},
                    p.sight);
  const auto x2 = [&](std::uint32_t r) {
    return layout_kind == lab7::LayoutKind::kTidy ? p.layout.tidy_x2(r)
                                                  : static_cast<std::int32_t>(2 * r);
  };
  std::vector<std::int32_t>& out = core.numbers;
  out.clear();
  out.push_back(static_cast<std::int32_t>(p.sight.nodes.size()));
  out.push_back(static_cast<std::int32_t>(p.sight.edge_from.size()));
  for (const std::uint32_t r : p.sight.nodes) {
    out.insert(out.end(), {static_cast<std::int32_t>(r), x2(r),
                           static_cast<std::int32_t>(p.layout.depth(r))});
  }
  for (std::size_t i = 0; i < p.sight.edge_from.size(); ++i) {
    const std::uint32_t a = p.sight.edge_from[i], b = p.sight.edge_to[i];
    out.insert(out.end(), {x2(a), static_cast<std::int32_t>(p.layout.depth(a)), x2(b),
                           static_cast<std::int32_t>(p.layout.depth(b))});
  }
  return out.data();
}

// The names of `count` nodes by rank, at `ranks`, UTF-8, each with a line
// break after it (a name holds none).
EMSCRIPTEN_KEEPALIVE const char* lab7_names(const std::uint32_t* ranks, std::size_t count) {
  Core& core = TheCore();
  core.text.clear();
  for (std::size_t i = 0; i < count; ++i) {
    lab7::AppendUtf8(core.picture->layout.node(ranks[i])->name, core.text);
    core.text.push_back('\n');
  }
  return Result(core.text);
}

// The memo's line that names the node of `rank` in a listing (0: in
// symmetric order, 1: its path, -1 when it is not a leaf), and the node a
// line names.
EMSCRIPTEN_KEEPALIVE double lab7_line_of(double rank, int listing) {
  const Picture& p = *TheCore().picture;
  const auto r = static_cast<std::uint32_t>(rank);
  if (listing == 0) return r;
  const auto at = std::lower_bound(p.leaf_ranks.begin(), p.leaf_ranks.end(), r);
  if (at == p.leaf_ranks.end() || *at != r) return -1;
  return static_cast<double>(p.layout.size() + (at - p.leaf_ranks.begin()));
}
EMSCRIPTEN_KEEPALIVE double lab7_rank_of_line(double line) {
  const Picture& p = *TheCore().picture;
  const auto i = static_cast<std::size_t>(line);
  if (i < p.layout.size()) return static_cast<double>(i);
  return p.leaf_ranks[i - p.layout.size()];
}

// Where the node of `rank` stands and what it has: twice its tidy x, twice
// its symmetric-order x, its depth and its count of children.
EMSCRIPTEN_KEEPALIVE const std::int32_t* lab7_node_facts(double rank) {
  Core& core = TheCore();
  const lab7::TreeLayout& layout = core.picture->layout;
  const auto r = static_cast<std::uint32_t>(rank);
  core.numbers.assign({layout.tidy_x2(r), static_cast<std::int32_t>(2 * r),
                       static_cast<std::int32_t>(layout.depth(r)),
                       (layout.left(r) != lab7::kNoRank) + (layout.right(r) != lab7::kNoRank)});
  return core.numbers.data();
}

// The whole picture as SVG (kind as for lab7_tree_width), UTF-8.
EMSCRIPTEN_KEEPALIVE const char* lab7_svg(int kind) {
  Core& core = TheCore();
  class Utf8Lines : public lab7::LineList {
   public:
    explicit Utf8Lines(std::string& out) : out_(out) {}
    void Clear() override { out_.clear(); }
    void Add(std::string_view line) override {
      lab7::AppendUtf8(line, out_);
      out_.push_back('\n');
    }

   private:
    std::string& out_;
  } lines(core.text);
  lines.Clear();
  lab7::ListSvg(core.picture->layout,
                kind == 0 ? lab7::LayoutKind::kTidy : lab7::LayoutKind::kSymmetricOrder, lines);
  return Result(core.text);
}

// The walks of the picture's tree, recorded when first asked for: their
// step count, or -1 when the tree is too large for the log.
EMSCRIPTEN_KEEPALIVE double lab7_record() {
  Picture& p = *TheCore().picture;
  if (p.player == nullptr) {
    class : public lab7::LineList {
     public:
      void Clear() override {}
      void Add(std::string_view) override {}
    } dropped;
    lab7::KeptMessage message;
    if (!lab7::RecordWalks(p.cp1251, dropped, message, p.log)) return -1;
    p.player = std::make_unique<lab7::WalkPlayer>(p.log);
    p.marks = std::make_unique<lab7::StepMarks>(p.layout, *p.player);
  }
  return static_cast<double>(p.player->StepCount());
}

// To the state after step k; returns the step.
EMSCRIPTEN_KEEPALIVE double lab7_jump(double k) {
  lab7::WalkPlayer& player = *TheCore().picture->player;
  const auto step = static_cast<std::uint64_t>(std::clamp(k, 0.0, double(player.StepCount())));
  player.JumpTo(step);
  return static_cast<double>(player.step());
}

// The first step of a walk: 0 BuildTree, 1 ListInOrder, 2 ListPaths.
EMSCRIPTEN_KEEPALIVE double lab7_first_step_of(int routine) {
  return static_cast<double>(
      TheCore().picture->log.FirstStepOf(static_cast<lab7::WalkRoutine>(routine)));
}

// The step's texts, each with a line break after it: the walk, the words,
// cur as the trace's records name it (empty before the root is made), the
// path, the line it wrote (empty when it wrote none), and the words in
// Russian, as the player tells them.
EMSCRIPTEN_KEEPALIVE const char* lab7_step_texts() {
  Core& core = TheCore();
  const Picture& p = *core.picture;
  const lab7::WalkPlayer& player = *p.player;
  std::string& out = core.text;
  out.assign(lab7::RoutineName(player.routine()));
  out += '\n';
  out += lab7::StepWords(player, p.names);
  out += '\n';
  if (player.cur() != lab7::kNoNodeId) out += lab7::ShownName(player, p.names, player.cur());
  out += '\n';
  out += lab7::ShownPath(player, p.names);
  out += '\n';
  if (const auto line = player.LineWritten()) out += core.listing.Line(*line);
  out += '\n';
  out += lab7::StepWords(player, p.names, true);
  out += '\n';
  return Result(out);
}

// The index of the memo's line the step wrote, or -1.
EMSCRIPTEN_KEEPALIVE double lab7_line_written() {
  const auto line = TheCore().picture->player->LineWritten();
  return line ? static_cast<double>(*line) : -1;
}

// The stack's depth, and `count` of its names from the `first`-th from the
// top, as the trace's records name them, each with a line break after it.
EMSCRIPTEN_KEEPALIVE double lab7_stack_size() {
  return static_cast<double>(TheCore().picture->player->stack().size());
}
EMSCRIPTEN_KEEPALIVE const char* lab7_stack_names(double first, double count) {
  Core& core = TheCore();
  const Picture& p = *core.picture;
  const auto& stack = p.player->stack();
  core.text.clear();
  const auto from = static_cast<std::size_t>(first);
  const std::size_t end = std::min(stack.size(), from + static_cast<std::size_t>(count));
  for (std::size_t i = from; i < end; ++i) {
    core.text += lab7::ShownName(*p.player, p.names, stack[stack.size() - 1 - i]);
    core.text += '\n';
  }
  return Result(core.text);
}

// How the step marks each of `count` nodes by rank, a byte a node of
// StepMark's bits: 1 its visited mark, 2 on the path, 4 on the stack, 8 cur,
// 16 not made yet.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* lab7_step_marks(const std::uint32_t* ranks,
                                                        std::size_t count) {
  Core& core = TheCore();
  core.picture->marks->MarksOf(std::span<const std::uint32_t>(ranks, count), core.bytes);
  return core.bytes.data();
}

// For each edge of the last lab7_in_sight, 1 where the reader has not made
// its child yet (the edge is veiled with it), else 0.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* lab7_edge_veils() {
  Core& core = TheCore();
  const Picture& p = *core.picture;
  core.bytes.assign(p.sight.edge_to.size(), 0);
  for (std::size_t i = 0; i < p.sight.edge_to.size(); ++i) {
    core.bytes[i] = (p.marks->MarksOf(p.sight.edge_to[i]) & lab7::kVeilMark) != 0;
  }
  return core.bytes.data();
}

// The path's nodes from the root, by rank: their count, then twice x and
// depth of each (kind as for lab7_tree_width).
EMSCRIPTEN_KEEPALIVE const std::int32_t* lab7_path(int kind) {
  Core& core = TheCore();
  const Picture& p = *core.picture;
  std::vector<std::int32_t>& out = core.numbers;
  out.clear();
  out.push_back(static_cast<std::int32_t>(p.player->path().size()));
  for (const lab7::NodeId id : p.player->path()) {
    const std::uint32_t r = p.marks->RankOf(id);
    out.push_back(kind == 0 ? p.layout.tidy_x2(r) : static_cast<std::int32_t>(2 * r));
    out.push_back(static_cast<std::int32_t>(p.layout.depth(r)));
  }
  return out.data();
}

// The teaching listing, UTF-8, and where the step stands in it: the line of
// its statement (0 at step 0), then the first and last lines of the routine
// it belongs to.
EMSCRIPTEN_KEEPALIVE const char* lab7_code() { return Result(lab7::TeachingListing()); }
EMSCRIPTEN_KEEPALIVE const std::int32_t* lab7_code_lines() {
  Core& core = TheCore();
  const lab7::WalkPlayer& player = *core.picture->player;
  const lab7::ListingLines& lines = lab7::TeachingListingLines();
  const lab7::WalkRoutine routine = player.routine();
  const std::uint32_t lit = player.step() == 0 ? 0 : lines.LineOf(player.log(), player.step());
  core.numbers.assign({static_cast<std::int32_t>(lit),
                       static_cast<std::int32_t>(lines.FirstLine(routine)),
                       static_cast<std::int32_t>(lines.LastLine(routine))});
  return core.numbers.data();
}

// «Проверь себя»: the question before the next step, if that step begins a
// branch of its walk; empty when there is none. Else a line a choice, each
// "1" when the branch moves cur (the student names the node), else "0", a
// TAB and the choice's text.
EMSCRIPTEN_KEEPALIVE const char* lab7_question() {
  Core& core = TheCore();
  Picture& p = *core.picture;
  p.question = lab7::QuestionBefore(*p.player);
  core.text.clear();
  if (p.question) {
    for (const lab7::QuizChoice choice : p.question->choices) {
      core.text += lab7::ChoiceMovesCur(choice) ? "1\t" : "0\t";
      core.text += lab7::ChoiceText(choice);
      core.text += '\n';
    }
  }
  return Result(core.text);
}

// The step the waiting question is about, or 0.
EMSCRIPTEN_KEEPALIVE double lab7_question_step() {
  const Picture& p = *TheCore().picture;
  return p.question ? static_cast<double>(p.question->step) : 0;
}

// Answers the waiting question with choice `given` and, for a branch that
// moves cur, the node named `name` (UTF-8). Gives back lines: "right",
// "wrong" or "again" (the node is not named, or no node has that name,
// and nothing is recorded); the verdict; the listing's line of the
// condition that chose the branch (0 for "again"); the score.
EMSCRIPTEN_KEEPALIVE const char* lab7_answer(double given, const char* name, std::size_t size) {
  Core& core = TheCore();
  Picture& p = *core.picture;
  std::string& out = core.text;
  out.clear();
  if (!p.question || given < 0 || given >= double(p.question->choices.size())) {
    out = "again\nВыберите ответ.\n0\n" + p.record.ScoreText() + "\n";
    return Result(out);
  }
  const lab7::QuizQuestion question = *p.question;
  const auto chosen = static_cast<std::size_t>(given);
  lab7::NodeId node = lab7::kNoNodeId;
  const std::string_view typed(name, size);
  if (lab7::ChoiceMovesCur(question.choices[chosen])) {
    const auto name_of = [&p](lab7::NodeId id) {
      std::string shown;
      p.names.AppendName(id, SIZE_MAX, shown);
      return shown;
    };
    // The node the branch takes cur to, if the name is its own: names repeat.
    if (question.node != lab7::kNoNodeId && name_of(question.node) == typed) {
      node = question.node;
    } else {
      for (lab7::NodeId id = 0; id < p.log.NodeCount() && node == lab7::kNoNodeId; ++id) {
        if (name_of(id) == typed) node = id;
      }
    }
    if (node == lab7::kNoNodeId) {
      out = "again\n";
      out += typed.empty() ? "Назовите узел, куда встанет cur." : "Нет узла «" + std::string(typed) + "».";
      out += "\n0\n" + p.record.ScoreText() + "\n";
      return Result(out);
    }
  }
  const std::string why = lab7::Reason(question, *p.player, p.names);
  const bool right = p.record.Answer(question, chosen, node);
  if (right) {
    out = "right\nВерно: " + why + ".";
  } else {
    std::string answer(lab7::ChoiceText(question.Expected()));
    if (question.node != lab7::kNoNodeId) {
      std::string expected;
      p.names.AppendName(question.node, SIZE_MAX, expected);
      answer += ", узел «" + expected + "»";
    }
    out = "wrong\nНеверно. Правильно: " + answer + " — " + why + ".";
  }
  out += "\n" + std::to_string(lab7::ReasonLine(question)) + "\n" + p.record.ScoreText() + "\n";
  p.question.reset();
  return Result(out);
}

// The score and the mistakes by kind, a line each; empty before any answer.
EMSCRIPTEN_KEEPALIVE const char* lab7_quiz_summary() {
  Core& core = TheCore();
  const lab7::QuizRecord& record = core.picture->record;
  core.text.clear();
  if (!record.answers().empty()) {
    core.text = record.ScoreText() + "\n";
    for (const auto& mistake : record.Mistakes()) {
      core.text += mistake.text + " (" + std::to_string(mistake.count) + ")\n";
    }
  }
  return Result(core.text);
}

// The answers as JSON, for saving; the record starts afresh with lab7_quiz_clear.
EMSCRIPTEN_KEEPALIVE const char* lab7_quiz_json() {
  Core& core = TheCore();
  const Picture& p = *core.picture;
  core.text = p.record.Json(core.built, p.log, p.names);
  return Result(core.text);
}
EMSCRIPTEN_KEEPALIVE void lab7_quiz_clear() {
  Picture& p = *TheCore().picture;
  p.record.Clear();
  p.question.reset();
}

// A fresh tree to try with «Проверь себя»: `nodes` (5 to 15) nodes named
// by capital letters, hung at random by `seed`.
EMSCRIPTEN_KEEPALIVE const char* lab7_fresh_tree(double nodes, double seed) {
  Core& core = TheCore();
  core.text = lab7::FreshTreeText(static_cast<std::size_t>(std::clamp(nodes, 5.0, 15.0)),
                                  static_cast<std::uint32_t>(seed));
  return Result(core.text);
}

}  // extern "C"
