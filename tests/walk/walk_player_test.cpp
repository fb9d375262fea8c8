// The walks' log and its player, against lab7-list --trace --json: the state
// after every step, forwards, backwards and by jumps.
#include "walk/walk_player.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <map>
#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "cli/trace.h"
#include "testing/cp1251_text.h"
#include "testing/recorder.h"
#include "testing/tree_names.h"
#include "testing/tree_gen.h"
#include "text/cp1251.h"
#include "picture/layout.h"
#include "tree/reader.h"
#include "walk/walk_code.h"
#include "walk/walk_log.h"
#include "walk/walk_steps.h"
#include "walk/walk_svg.h"
#include "walk/walk_words.h"

namespace lab7 {
namespace {

constexpr char kExample[] = "(A(B(C(D()())(E()()))(F()()))(G()(H(I()())(J()())))";
constexpr char kEnteredTwice[] = "(A(B(D()())())(C()()))";

using testing::TreeNames;

// One step of the JSON trace, as far as the player is held to it.
struct TracedStep {
  std::string routine, action, words, cur;
  std::vector<std::string> stack;  // top first
  std::string text;                // of a write, cut when long
  std::uint32_t code_line = 0;     // the teaching listing's line
  std::optional<std::uint64_t> text_length;  // when cut
};

std::vector<TracedStep> JsonTrace(const std::string& utf8) {
  testing::Recorder out;
  cli::TraceOptions options;
  options.json = true;
  options.max_steps = UINT64_MAX;
  std::string refusal;
  EXPECT_TRUE(cli::TraceTree(std::string(utf8), options, out, refusal)) << refusal;
  std::vector<TracedStep> steps;
  // The stack of a step that gives only its push or pop with the depth is
  // the one before, changed by that push or pop.
  std::vector<std::string> stack;
  for (const std::string& line : out.lines) {
    rapidjson::Document d;
    d.Parse(line.data(), line.size());
    EXPECT_TRUE(d.IsObject() && d.HasMember("step")) << line;
    if (!d.IsObject() || !d.HasMember("step")) break;
    TracedStep step;
    step.routine = d["routine"].GetString();
    step.action = d["action"].GetString();
    EXPECT_TRUE(d.HasMember("code_line") && d["code_line"].IsUint()) << line;
    if (d.HasMember("code_line")) step.code_line = d["code_line"].GetUint();
    step.words = d["words"].GetString();
    // The player draws the mark in front of the name, as the plain trace.
    const auto drawn = [](const rapidjson::Value& name, bool visited) {
      return (visited ? std::string("\u2022") : std::string()) + name.GetString();
    };
    step.cur = d["cur"].IsNull() ? "" : drawn(d["cur"], d["cur_visited"].GetBool());
    if (d.HasMember("text")) step.text = d["text"].GetString();
    if (d.HasMember("text_length")) step.text_length = d["text_length"].GetUint64();
    if (d.HasMember("stack")) {
      stack.clear();
      for (rapidjson::SizeType i = 0; i < d["stack"].Size(); ++i) {
        stack.emplace_back(drawn(d["stack"][i], d["stack_visited"][i].GetBool()));
      }
    } else if (step.action == "push") {
      stack.insert(stack.begin(), step.cur);
    } else if (step.action == "pop" && !stack.empty()) {
      stack.erase(stack.begin());
    }
    if (d.HasMember("depth")) {
      EXPECT_EQ(d["depth"].GetUint64(), stack.size()) << line;
    }
    step.stack = stack;
    steps.push_back(std::move(step));
  }
  return steps;
}

// A line as the trace's records give it: cut to its first 60 characters and
// "…" when longer than 64.
std::string CutLikeTheTrace(const std::string& cp1251) {
  return cp1251.size() > 64 ? ToUtf8(cp1251.substr(0, 60)) + "\xE2\x80\xA6" : ToUtf8(cp1251);
}

// All of a player's state, to compare two players or one at two times.
struct State {
  std::uint64_t step;
  NodeId cur, made, last_overwritten;
  std::vector<NodeId> stack, path;
  std::vector<std::uint8_t> node_flags;
  std::uint64_t lines;
  std::size_t tokens;
  bool operator==(const State&) const = default;
};

State StateOf(const WalkPlayer& player) {
  State s{player.step(), player.cur(), player.made(), player.LastOverwritten(),
          player.stack(), player.path(), {}, player.lines_written(),
          player.tokens_read()};
  s.node_flags = player.NodeStates();
  return s;
}

// Plays the text's walks forwards, checking every step against the trace's
// record and the listing, and going back one step and forth again at each;
// then jumps to `jumps` steps, in a shuffled order, from wherever the last
// jump left the player.
void CheckAgainstTrace(const std::string& utf8, std::size_t jumps = SIZE_MAX) {
  SCOPED_TRACE(utf8.size() < 200 ? utf8 : utf8.substr(0, 200) + "…");
  const std::string cp1251 = testing::Cp(utf8);
  const std::vector<TracedStep> trace = JsonTrace(utf8);
  const TreeNames names(cp1251);
  testing::Recorder lines;
  KeptMessage message;
  WalkLog log;
  ASSERT_TRUE(RecordWalks(cp1251, lines, message, log));
  const testing::Listing listing = testing::ListingOf(cp1251);
  EXPECT_EQ(lines.lines, listing.lines);
  ASSERT_EQ(log.StepCount(), trace.size());
  ASSERT_EQ(log.TokenTo(log.TokenCount() - 1) <= cp1251.size() + 1, true);

  WalkPlayer player(log);
  std::vector<State> states{StateOf(player)};
  for (std::uint64_t k = 1; k <= trace.size(); ++k) {
    const TracedStep& want = trace[k - 1];
    SCOPED_TRACE("step " + std::to_string(k) + ": " + want.words);
    player.Forward();
    ASSERT_EQ(player.step(), k);
    EXPECT_EQ(RoutineName(player.routine()), want.routine);
    EXPECT_EQ(StepWords(player, names), want.words);
    // The trace, as it goes, and the player, from the log, light one line.
    EXPECT_EQ(TeachingListingLines().LineOf(log, k), want.code_line);
    EXPECT_NE(want.code_line, 0u);
    EXPECT_EQ(player.cur() == kNoNodeId ? "" : ShownName(player, names, player.cur()), want.cur);
    std::vector<std::string> stack;
    for (auto it = player.stack().rbegin(); it != player.stack().rend(); ++it) {
      stack.push_back(ShownName(player, names, *it));
    }
    EXPECT_EQ(stack, want.stack);
    const auto written = player.LineWritten();
    EXPECT_EQ(written.has_value(), want.action == "write");
    if (written) {
      ASSERT_LT(*written, listing.lines.size());
      const std::string& line = listing.lines[*written];
      EXPECT_EQ(CutLikeTheTrace(line), want.text);
      EXPECT_EQ(want.text_length.value_or(line.size()), line.size());
      const std::string shown = player.routine() == WalkRoutine::kListInOrder
                                    ? ShownName(player, names, player.cur())
                                    : ShownPath(player, names);
      EXPECT_EQ(shown, want.text);
      if (player.routine() == WalkRoutine::kListPaths) {
        EXPECT_EQ(player.PathLength(), line.size());
      }
    }
    // The token read, where the text says it lies.
    if (player.routine() == WalkRoutine::kBuildTree && want.action.rfind("read-", 0) == 0) {
      const std::size_t i = player.tokens_read() - 1;
      const std::string cut =
          cp1251.substr(log.TokenFrom(i) - 1, log.TokenTo(i) - log.TokenFrom(i));
      if (want.action == "read-empty") {
        EXPECT_EQ(cut, "()");
      } else if (want.action == "read-end") {
        EXPECT_EQ(cut, "");
      } else if (want.action == "read-name") {
        std::string name = cut.substr(1);
        std::erase(name, ')');
        EXPECT_EQ(ToUtf8(name), names.Name(player.made()));
      }
    }
    // The path's nodes, and they alone, are marked as on it (looked at over
    // every node: on the small trees at each step, on the others now and then).
    if (log.NodeCount() < 100 || k % 97 == 0) {
      std::size_t on_path = 0;
      for (NodeId n = 0; n < log.NodeCount(); ++n) on_path += player.OnPath(n);
      EXPECT_EQ(on_path, player.path().size());
      for (const NodeId n : player.path()) EXPECT_TRUE(player.OnPath(n));
    }
    states.push_back(StateOf(player));
    player.Back();
    ASSERT_EQ(StateOf(player), states[k - 1]);
    player.Forward();
    ASSERT_EQ(StateOf(player), states[k]);
  }
  EXPECT_EQ(player.lines_written(), listing.lines.size());
  // The symmetric order names the first listing's lines.
  const std::vector<NodeId> order = log.SymmetricOrder();
  ASSERT_EQ(order.size(), log.NodeCount());
  for (std::size_t i = 0; i < order.size(); ++i) {
    EXPECT_EQ(names.Name(order[i]), ToUtf8(listing.lines[i]));
  }
  EXPECT_TRUE(player.stack().empty());

  std::vector<std::uint64_t> targets(trace.size() + 1);
  for (std::uint64_t k = 0; k < targets.size(); ++k) targets[k] = k;
  std::shuffle(targets.begin(), targets.end(), std::mt19937(7));
  targets.resize(std::min(jumps, targets.size()));
  for (const std::uint64_t k : targets) {
    player.JumpTo(k);
    ASSERT_EQ(StateOf(player), states[k]) << "jump to " << k;
  }
}

TEST(WalkPlayer, FollowsTheTraceOnTheExample) { CheckAgainstTrace(kExample); }

TEST(WalkPlayer, FollowsTheTraceOnANodeEnteredTwice) {
  CheckAgainstTrace(kEnteredTwice);
}

TEST(WalkPlayer, FollowsTheTraceOnTexts) {
  for (const char* text : {"(A()())", "(A(B()())())", "(A()(B()()))",
                           "(A(B C()())())", "(A()((x()())", "(A( )()()())",
                           "(A(B()())(C()())", "(A(B()()))))(C()())",
                           "(Корень(Лист()())(Ёж()()))"}) {
    CheckAgainstTrace(text);
  }
  // Names and paths longer than a record shows whole: 64 and 65 characters,
  // a name of 200, and paths that pass 64 in a name or in a separator.
  const std::string n64(64, 'x'), n65(65, 'y'), n200(200, 'z');
  for (const std::string& text :
       {"(" + n64 + "()())", "(" + n65 + "()())", "(A(" + n200 + "()())(B()()))",
        "(" + std::string(58, 'a') + "(bc()())())", "(" + std::string(59, 'a') + "(b()())())",
        ToUtf8(MakeTreeText(TreeShape::kLeftChain, 40))}) {
    CheckAgainstTrace(text);
  }
}

TEST(WalkPlayer, FollowsTheTraceOnRandomTrees) {
  for (std::uint32_t seed = 1; seed <= 100; ++seed) {
    CheckAgainstTrace(ToUtf8(MakeTreeText(TreeShape::kRandom, 1000, seed)), 200);
    if (HasFatalFailure()) return;
  }
}

TEST(WalkPlayer, FollowsTheTraceOnEveryShape) {
  for (const TreeShape shape :
       {TreeShape::kBalanced, TreeShape::kLeftChain, TreeShape::kRightChain,
        TreeShape::kZigZag, TreeShape::kCaterpillar}) {
    SCOPED_TRACE(std::string(ShapeName(shape)));
    CheckAgainstTrace(ToUtf8(MakeTreeText(shape, 300)), 200);
  }
}

TEST(WalkPlayer, StartsAtStepZeroWithNothingMade) {
  WalkLog log;
  testing::Recorder lines;
  KeptMessage message;
  ASSERT_TRUE(RecordWalks(kEnteredTwice, lines, message, log));
  const WalkPlayer player(log);
  EXPECT_EQ(player.step(), 0u);
  EXPECT_FALSE(player.action().has_value());
  EXPECT_EQ(player.cur(), kNoNodeId);
  EXPECT_EQ(player.made(), 0u);
  EXPECT_TRUE(player.stack().empty());
  EXPECT_EQ(log.NodeCount(), 4u);
  EXPECT_EQ(log.FirstStepOf(WalkRoutine::kBuildTree), 1u);
  EXPECT_LT(log.FirstStepOf(WalkRoutine::kListInOrder),
            log.FirstStepOf(WalkRoutine::kListPaths));
}

TEST(WalkPlayer, RefusedTextsLeaveNoLog) {
  for (const char* text : {"", "()", "(A(B", "(A"}) {
    SCOPED_TRACE(text);
    WalkLog log;
    testing::Recorder lines;
    KeptMessage message;
    EXPECT_FALSE(RecordWalks(text, lines, message, log));
    EXPECT_EQ(message.count(), 1u);
    EXPECT_EQ(log.StepCount(), 0u);
    EXPECT_EQ(log.NodeCount(), 0u);
  }
}

// Every step of the example drawn as SVG: each part of the state is drawn
// once for each node it concerns, and cur's ring is around cur's own node.
TEST(WalkPlayer, TheSvgAtEachStepDrawsItsState) {
  const std::string text = kExample;
  WalkLog log;
  testing::Recorder ignored;
  KeptMessage message;
  ASSERT_TRUE(RecordWalks(text, ignored, message, log));
  std::unique_ptr<Ttree> tree;
  BuildTree(tree, text, message);
  TreeLayout layout;
  LayOut(*tree, layout);
  const TreeNames names(text);
  const auto count = [](const std::string& svg, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = svg.find(what); at != std::string::npos; at = svg.find(what, at + 1)) ++n;
    return n;
  };
  const std::regex node(R"re(<g class="node"><ellipse cx="(\d+)" cy="(\d+)"[^>]*/><text[^>]*>([^<]*)</text>)re");
  const std::regex ring(R"re(<ellipse class="step-cur" cx="(\d+)" cy="(\d+)")re");
  WalkPlayer player(log);
  for (std::uint64_t k = 1; k <= log.StepCount(); ++k) {
    SCOPED_TRACE("step " + std::to_string(k));
    player.Forward();
    testing::Recorder lines;
    ListSvgAtStep(layout, LayoutKind::kTidy, player, lines);
    std::string svg;
    for (const std::string& line : lines.lines) svg += line + "\n";
    std::size_t stacked = 0, marked = 0;
    for (NodeId n = 0; n < log.NodeCount(); ++n) {
      stacked += player.Stacked(n) > 0;
      marked += player.Marked(n);
    }
    EXPECT_EQ(count(svg, "class=\"step-stack\""), stacked);
    EXPECT_EQ(count(svg, "class=\"step-mark\""), marked);
    const std::size_t path_at = svg.find("<g class=\"step-path\"");
    const std::string path_edges =
        path_at == std::string::npos ? "" : svg.substr(path_at, svg.find("</g>", path_at) - path_at);
    EXPECT_EQ(count(path_edges, "<line"), player.path().size() < 2 ? 0 : player.path().size() - 1);
    const bool reading = player.routine() == WalkRoutine::kBuildTree;
    EXPECT_EQ(count(svg, "<ellipse class=\"step-veil\""), reading ? log.NodeCount() - player.made() : 0);
    std::smatch cur;
    ASSERT_EQ(std::regex_search(svg, cur, ring), player.cur() != kNoNodeId);
    if (player.cur() == kNoNodeId) continue;
    bool found = false;
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), node); it != std::sregex_iterator(); ++it) {
      if ((*it)[3] == names.Name(player.cur())) {
        found = true;
        EXPECT_EQ((*it)[1], cur[1]);
        EXPECT_EQ((*it)[2], cur[2]);
      }
    }
    EXPECT_TRUE(found);
  }
}

// The player's Russian words: the example's steps of every kind, and no
// step of any tree left with a slot unfilled.
TEST(WalkPlayer, TellsEveryStepInRussian) {
  WalkLog log;
  testing::Recorder lines;
  KeptMessage message;
  ASSERT_TRUE(RecordWalks(kExample, lines, message, log));
  const TreeNames names(kExample);
  WalkPlayer player(log);
  std::map<std::string, std::string> said;  // the first words of each kind
  for (std::uint64_t k = 1; k <= log.StepCount(); ++k) {
    player.Forward();
    const std::string english = StepWords(player, names);
    const std::string russian = StepWords(player, names, /*russian=*/true);
    EXPECT_EQ(russian.find('{'), std::string::npos) << russian;
    said.emplace(std::string(StepRowOf(*player.action()).action) +
                     (english.find("unmarks") != std::string::npos ? "-unmarks" : ""),
                 russian);
  }
  const std::map<std::string, std::string> expected = {
      {"read-name", "прочитать «A»"},
      {"read-empty", "прочитать ()"},
      {"read-blank", "прочитать пустую лексему"},
      {"make-root", "создать дерево, корень «A»"},
      {"push", "положить «A» в стек"},
      {"pop", "снять «A» со стека в cur"},
      {"add-left", "добавить «B» слева от «A»"},
      {"add-right", "добавить «E» справа от «C»"},
      {"empty-left", "левая ссылка «D» — ()"},
      {"empty-right", "правая ссылка «D» — ()"},
      {"cur-root", "cur на корень «A»"},
      {"cur-left", "cur на левого сына «B»"},
      {"cur-right", "cur на правого сына «E»"},
      {"path", "путь «A»"},
      {"mark", "пометить «B» как пройденный"},
      {"cut", "CutPath «A -> B -> C -> E» → «A -> B -> C»"},
      {"cut-unmarks", "CutPath «A -> B -> C -> D» → «A -> B -> C», снята пометка с «C»"},
      {"write", "записать «D»"},
  };
  for (const auto& [action, words] : expected) EXPECT_EQ(said[action], words) << action;

  // A long name by its first characters and its length, in Russian.
  const std::string long_tree = "(" + std::string(1000, 'N') + "()())";
  WalkLog long_log;
  ASSERT_TRUE(RecordWalks(long_tree, lines, message, long_log));
  WalkPlayer on_long(long_log);
  on_long.Forward();
  EXPECT_EQ(StepWords(on_long, TreeNames(long_tree), /*russian=*/true),
            "прочитать «" + std::string(60, 'N') + "…» (длина 1\xC2\xA0" "000)");
}

// The large moves: to each line written, one after the other, and to each
// walk's start; none past the last.
TEST(WalkPlayer, LargeMovesReachEachLineAndEachWalk) {
  for (const char* text : {kExample, kEnteredTwice, "(A()())"}) {
    SCOPED_TRACE(text);
    WalkLog log;
    testing::Recorder lines;
    KeptMessage message;
    ASSERT_TRUE(RecordWalks(text, lines, message, log));
    WalkPlayer player(log);
    std::vector<std::uint64_t> line_steps;
    for (std::uint64_t k = 1; k <= log.StepCount(); ++k) {
      player.JumpTo(k);
      if (player.LineWritten().has_value()) line_steps.push_back(k);
    }
    ASSERT_EQ(line_steps.size(), lines.lines.size());
    std::vector<std::uint64_t> reached;
    for (std::uint64_t k = log.NextLineStep(0); k != 0; k = log.NextLineStep(k)) {
      reached.push_back(k);
    }
    EXPECT_EQ(reached, line_steps);
    EXPECT_EQ(log.NextLineStep(line_steps.back() - 1), line_steps.back());
    EXPECT_EQ(log.NextLineStep(log.StepCount()), 0u);

    const std::uint64_t in_order = log.FirstStepOf(WalkRoutine::kListInOrder);
    const std::uint64_t paths = log.FirstStepOf(WalkRoutine::kListPaths);
    EXPECT_EQ(log.NextWalkStep(0), in_order);
    EXPECT_EQ(log.NextWalkStep(in_order - 1), in_order);
    EXPECT_EQ(log.NextWalkStep(in_order), paths);
    EXPECT_EQ(log.NextWalkStep(paths), 0u);
    player.JumpTo(log.NextWalkStep(in_order));
    EXPECT_EQ(player.routine(), WalkRoutine::kListPaths);
  }
}

}  // namespace
}  // namespace lab7
