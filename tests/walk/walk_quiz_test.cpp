// The teaching listing's lines of the steps, and «Проверь себя»'s questions,
// against the walks' own log on the example and on 1,000 generated trees.
#include "walk/walk_quiz.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "testing/recorder.h"
#include "testing/tree_names.h"
#include "testing/tree_gen.h"
#include "text/cp1251.h"
#include "tree/reader.h"
#include "walk/teaching_listing.h"
#include "walk/walk_code.h"
#include "walk/walk_log.h"
#include "walk/walk_player.h"
#include "walk/walk_steps.h"

namespace lab7 {
namespace {

// Ten nodes, A to J, in ASCII only, so the same bytes are valid as both CP1251 and UTF-8 and can
// stand in for either where a test needs the text. The hand-written steps and questions below are
// all read off this tree.
constexpr char kExample[] = "(A(B(C(D()())(E()()))(F()()))(G()(H(I()())(J()())))";

using testing::TreeNames;

// Keeps a tree's text beside the log recorded from it, so that both live equally long.
struct Walked {
  WalkLog log;
  std::string cp1251;
};

// Runs the walks on one text and hands back their log. The text is moved into the heap object
// before RecordWalks sees it, so returning the pointer leaves both text and log at the addresses
// they had while recording. The recorder and the message are needed only during the call and end
// with it.
std::unique_ptr<Walked> Walk(std::string cp1251) {
  auto walked = std::make_unique<Walked>();
  walked->cp1251 = std::move(cp1251);
  testing::Recorder lines;
  KeptMessage message;
  // EXPECT and not ASSERT, because gtest's fatal checks return without a value and so cannot stand
  // in a function that returns one.
  EXPECT_TRUE(RecordWalks(walked->cp1251, lines, message, walked->log));
  return walked;
}

// The example, then 1,000 trees of every shape, 1 to 40 nodes.
std::vector<std::string> Texts() {
  std::vector<std::string> texts = {kExample};
  const TreeShape shapes[] = {TreeShape::kBalanced,  TreeShape::kRandom,
                              TreeShape::kLeftChain, TreeShape::kRightChain,
                              TreeShape::kZigZag,    TreeShape::kCaterpillar};
  for (std::uint32_t i = 0; i < 1000; ++i) {
    // The first 500 trees are random ones; the rest take the six shapes in turn, starting at i =
    // 500 with 500 % 6 = 2, the left chain.
    const TreeShape shape = i < 500 ? TreeShape::kRandom : shapes[i % 6];
    // 7919 shares no factor with 40, so 40 trees in a row get all the sizes from 1 to 40: i = 0
    // gives 1, i = 1 gives 40, i = 2 gives 39. The seed starts at 1 and differs from tree to tree,
    // but is the same on each run, so a failure can be repeated.
    texts.push_back(MakeTreeText(shape, 1 + (i * 7919) % 40, i + 1));
  }
  return texts;
}

// Drops the leading spaces alone, so that a statement compares equal however deep it is indented.
// The result is a view into the caller's text.
std::string_view Trimmed(std::string_view line) {
  while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
  return line;
}

// Splits the teaching listing into lines without their newlines. The vector counts from 0 while
// ListingLines counts from 1, hence the "- 1" wherever a line number indexes it.
std::vector<std::string_view> ListingText() {
  std::vector<std::string_view> lines;
  std::string_view rest = TeachingListing();
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    lines.push_back(rest.substr(0, end));
    // A newline at the very end adds no empty last line, since the rest is then empty and the loop
    // stops; an empty line in the middle is kept, so the numbers after it stay right.
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  }
  return lines;
}

TEST(ListingLinesTest, FindsEveryRoutineAndStatement) {
  const ListingLines& lines = TeachingListingLines();
  ASSERT_TRUE(lines.Ok());
  const std::vector<std::string_view> text = ListingText();
  EXPECT_TRUE(text[lines.FirstLine(WalkRoutine::kBuildTree) - 1].starts_with("void BuildTree("));
  EXPECT_TRUE(text[lines.FirstLine(WalkRoutine::kListPaths) - 1].starts_with("void ListPaths("));
  EXPECT_LT(lines.LastLine(WalkRoutine::kBuildTree), lines.FirstLine(WalkRoutine::kListInOrder));
  // A listing that lost a statement, or has one twice, is not taken.
  const std::string whole(TeachingListing());
  std::string lost = whole;
  // 22 is the length of the statement sought, so all of it goes and its line stays, left with its
  // indent.
  lost.erase(lost.find("built->AddLeft(token);"), 22);
  EXPECT_FALSE(ListingLines(lost).Ok());
  std::string twice = whole;
  // The push added here already stands on more than one line of the listing, so one more copy must
  // be noticed by its count, not by its mere presence.
  twice.insert(twice.find("  tree = built;"), "  stack.Push(built->cur);\n");
  EXPECT_FALSE(ListingLines(twice).Ok());
}

// The example's first steps, read off the listing by hand: the statement
// each one runs.
TEST(ListingLinesTest, TheExampleRunsTheStatementsInOrder) {
  const auto walked = Walk(kExample);
  const std::vector<std::string_view> text = ListingText();
  const ListingLines& lines = TeachingListingLines();
  // The listing's text for step k, without its indent. Steps count from 1, as lines do.
  const auto statement = [&](std::uint64_t k) {
    return std::string(Trimmed(text[lines.LineOf(walked->log, k) - 1]));
  };
  const std::vector<std::string> reader = {
      "GetToken(S, pos, token);",          // A
      "Ttree* built = new Ttree(token);",
      "stack.Push(built->cur);",
      "GetToken(S, pos, token);",          // B
      "built->cur = stack.Pop();",
      "stack.Push(built->cur);",           // A back, for its right link
      "built->AddLeft(token);",
      "stack.Push(built->cur);",           // B
  };
  for (std::uint64_t k = 1; k <= reader.size(); ++k) {
    EXPECT_EQ(statement(k), reader[k - 1]) << "step " << k;
  }
  // Steps 3, 6 and 8 run pushes that read alike, so the texts compared above cannot tell one from
  // another; only the line numbers show that the right push was found.
  EXPECT_NE(lines.LineOf(walked->log, 3), lines.LineOf(walked->log, 6));
  EXPECT_NE(lines.LineOf(walked->log, 6), lines.LineOf(walked->log, 8));
  // FirstStepOf already gives a step's number, so the first statement expected is at paths + 0.
  const std::uint64_t paths = walked->log.FirstStepOf(WalkRoutine::kListPaths);
  const std::vector<std::string> listing = {
      "tree->cur = tree->root;",
      "stack.Push(tree->cur);",
      "std::string path = tree->cur->name;",
      "stack.Push(cur);",                  // A, going left
      "tree->cur = next;",
      "path = path + \" -> \" + next->name;",
      "tree->MarkVisited();",
  };
  for (std::uint64_t i = 0; i < listing.size(); ++i) {
    EXPECT_EQ(statement(paths + i), listing[i]) << "step " << paths + i;
  }
}

// True if the line holds at least one of the alternatives in code, which " | " parts. With "a | b"
// it looks for "a", cuts off three characters past the bar's start, then looks for "b", finds no
// more bars and ends. An empty code gives false.
bool HoldsCode(std::string_view line, std::string_view code) {
  for (std::size_t bar; !code.empty(); code = bar == std::string_view::npos ? "" : code.substr(bar + 3)) {
    bar = code.find(" | ");
    if (line.find(code.substr(0, bar)) != std::string_view::npos) return true;
  }
  return false;
}

// Every step of every tree has a line, inside its own routine, holding the
// statement of its kind; every line the table names is reached.
TEST(ListingLinesTest, EveryStepHasALineInItsRoutineAndEveryLineIsReached) {
  const ListingLines& lines = TeachingListingLines();
  const std::vector<std::string_view> text = ListingText();
  // Gathered over all the trees, since one tree alone need not run each statement: a single node,
  // for one, never moves left.
  std::set<std::uint32_t> reached;
  for (const std::string& cp1251 : Texts()) {
    const auto walked = Walk(cp1251);
    const WalkLog& log = walked->log;
    for (std::uint64_t k = 1; k <= log.StepCount(); ++k) {
      const std::uint32_t line = lines.LineOf(log, k);
      const WalkRoutine routine = log.RoutineOf(k);
      // Both bounds are strict: a step may stand neither on the routine's first line, its heading,
      // nor on its last.
      ASSERT_GT(line, lines.FirstLine(routine)) << "step " << k << " of " << ToUtf8(cp1251);
      ASSERT_LT(line, lines.LastLine(routine)) << "step " << k;
      ASSERT_TRUE(HoldsCode(text[line - 1], StepRowOf(log.At(k)).code))
          << "step " << k << ": " << text[line - 1];
      reached.insert(line);
    }
  }
  for (const std::uint32_t line : lines.StepLines()) {
    EXPECT_TRUE(reached.count(line)) << "line " << line << " never reached: " << text[line - 1];
  }
  // The loop above shows that the table's lines were all reached; equal sizes then show that no
  // step landed on a line outside the table.
  EXPECT_EQ(reached.size(), lines.StepLines().size());
}

// The first step of the branch a choice names, as the log holds it: what the
// question's answer must be.
bool BranchBegins(QuizChoice choice, const WalkLog& log, std::uint64_t k, WalkRoutine routine) {
  // k is the step the question is about and routine the one being asked about, which may be over
  // by step k.
  const LoggedStep step = log.At(k);
  // A routine has no closing step of its own in the log, so its end shows only as step k belonging
  // to another routine.
  const bool ends = log.RoutineOf(k) != routine;
  // The check of k comes first because the last step has no step after it to read.
  const bool next_left = k < log.StepCount() && log.At(k + 1) == LoggedStep::kMovedLeft;
  const bool next_right = k < log.StepCount() && log.At(k + 1) == LoggedStep::kMovedRight;
  switch (choice) {
    case QuizChoice::kReadName: return !ends && step == LoggedStep::kReadName;
    case QuizChoice::kReadEmpty: return !ends && step == LoggedStep::kReadEmpty;
    case QuizChoice::kReadBlank: return !ends && step == LoggedStep::kReadBlank;
    case QuizChoice::kReadingEnds: return ends;
    // After a pop, the reader pushes the node back when it fills the left link, for the right link
    // is still to come. On the right link there is no such push, and the link's own step comes at
    // once.
    case QuizChoice::kDecidesLeft: return step == LoggedStep::kPushed;
    case QuizChoice::kDecidesRight:
      return step == LoggedStep::kAddedRight || step == LoggedStep::kRightEmpty;
    case QuizChoice::kGoLeft:
      // ListInOrder logs the move itself first. ListPaths pushes the current node before moving,
      // and that push looks the same for both sides, so the step after it must tell left from
      // right.
      return !ends && (routine == WalkRoutine::kListInOrder ? step == LoggedStep::kMovedLeft
                                                            : step == LoggedStep::kPushed && next_left);
    case QuizChoice::kGoRight:
      return !ends && (routine == WalkRoutine::kListInOrder ? step == LoggedStep::kMovedRight
                                                            : step == LoggedStep::kPushed && next_right);
    // Both choices begin with the same pop; which of them is offered depends on the walk.
    case QuizChoice::kPopAndWrite:
    case QuizChoice::kGoBack: return !ends && step == LoggedStep::kPopped;
    case QuizChoice::kWritePath: return !ends && step == LoggedStep::kLineWritten;
    case QuizChoice::kWalkEnds: return ends;
  }
  return false;
}

// A step's kind, the four cuts as one: what "one possible action" tells apart.
int ActionOf(LoggedStep step) {
  switch (step) {
    case LoggedStep::kPathCutUnmarked:
    case LoggedStep::kPathCutShortened:
    case LoggedStep::kPathCutUnmarkedShortened: return static_cast<int>(LoggedStep::kPathCut);
    default: return static_cast<int>(step);
  }
}

TEST(WalkQuizTest, AsksAtEveryBranchAndAcceptsOnlyTheLogsNextStep) {
  // What came next where nothing was asked, by where it stands: the walk,
  // its last two answers (or none) and the steps since.
  std::map<std::tuple<int, int, int, std::uint64_t>, std::set<int>> unasked;
  std::size_t asked = 0;
  for (const std::string& cp1251 : Texts()) {
    SCOPED_TRACE(ToUtf8(cp1251));
    const auto walked = Walk(cp1251);
    const WalkLog& log = walked->log;
    WalkPlayer player(log);
    // -1 stands for no answer yet in this walk.
    int last_answer = -1, answer_before = -1;
    std::uint64_t since = 0;
    WalkRoutine routine = WalkRoutine::kBuildTree;
    while (player.step() < log.StepCount()) {
      const std::uint64_t k = player.step() + 1;
      // A new routine starts with no answers behind it, so places in different walks are never
      // taken for one another. Setting since to k - 1 makes the routine's first step number 1.
      if (log.RoutineOf(k) != routine) {
        routine = log.RoutineOf(k);
        last_answer = answer_before = -1;
        since = k - 1;
      }
      const std::optional<QuizQuestion> q = QuestionBefore(player);
      if (!q) {
        // If one place ever gathers two different actions here, the walk had a real choice there
        // and a question is lacking.
        unasked[{static_cast<int>(routine), answer_before, last_answer, k - since}].insert(ActionOf(log.At(k)));
        player.Forward();
        continue;
      }
      ++asked;
      ASSERT_EQ(q->step, k);
      ASSERT_GE(q->choices.size(), 2u);
      ASSERT_LE(q->choices.size(), 4u);
      // A set drops equal choices, so the same size means that none is offered twice.
      ASSERT_EQ(std::set<QuizChoice>(q->choices.begin(), q->choices.end()).size(),
                q->choices.size());
      // The player still stands before step k, so its routine is the one the question is about,
      // even where step k already opens the next.
      ASSERT_TRUE(BranchBegins(q->Expected(), log, k, player.routine()))
          << "step " << k << ": " << ChoiceKey(q->Expected());
      // Each choice goes into a record of its own with the right node, so the verdict hangs on the
      // choice alone. A wrong choice must also not describe the logged step, or the question would
      // have two right answers.
      for (std::size_t c = 0; c < q->choices.size(); ++c) {
        QuizRecord record;
        EXPECT_EQ(record.Answer(*q, c, q->node), c == q->expected) << "step " << k;
        if (c != q->expected) {
          EXPECT_FALSE(BranchBegins(q->choices[c], log, k, player.routine()));
        }
      }
      EXPECT_EQ(q->node != kNoNodeId, ChoiceMovesCur(q->Expected())) << "step " << k;
      if (q->node != kNoNodeId) {
        QuizRecord record;
        // Any node but the right one: 0, or 1 when 0 is right. The right choice with a wrong node
        // must still count as wrong.
        const NodeId other = q->node == 0 ? 1 : 0;
        EXPECT_FALSE(record.Answer(*q, q->expected, other));
      }
      const QuizChoice expected = q->Expected();
      const NodeId node = q->node;
      player.Forward();
      // The node the student names is where the branch takes cur.
      if (node != kNoNodeId) {
        // In ListPaths a step down is a push and then the move, so cur changes only at the second
        // step; going back pops straight into cur.
        if (player.routine() == WalkRoutine::kListPaths && expected != QuizChoice::kGoBack) {
          player.Forward();
        }
        EXPECT_EQ(player.cur(), node) << "step " << k;
      }
      answer_before = last_answer;
      last_answer = static_cast<int>(expected);
      since = k;
      if (log.RoutineOf(k) != routine) {
        routine = log.RoutineOf(k);
        last_answer = answer_before = -1;
        since = k - 1;
      }
    }
  }
  // Guards against passing with hardly any questions asked, as the checks above run only where
  // there is one.
  EXPECT_GT(asked, 10000u);
  for (const auto& [where, actions] : unasked) {
    EXPECT_EQ(actions.size(), 1u) << "walk " << std::get<0>(where) << ", after answers "
                                  << std::get<1>(where) << ", " << std::get<2>(where)
                                  << ", step " << std::get<3>(where)
                                  << " has " << actions.size() << " possible actions";
  }
}

TEST(WalkQuizTest, TheExamplesQuestions) {
  const auto walked = Walk(kExample);
  const TreeNames names(kExample);
  WalkPlayer player(walked->log);
  std::vector<QuizQuestion> questions;
  while (player.step() < player.StepCount()) {
    if (auto q = QuestionBefore(player)) questions.push_back(*q);
    player.Forward();
  }
  // The reader's first question: what GetToken cuts after the root's push.
  ASSERT_FALSE(questions.empty());
  EXPECT_EQ(questions[0].step, 4u);
  EXPECT_EQ(questions[0].choices.size(), 3u);
  EXPECT_EQ(questions[0].Expected(), QuizChoice::kReadName);
  // ListInOrder's first: from A, left to B.
  const std::uint64_t in_order = walked->log.FirstStepOf(WalkRoutine::kListInOrder);
  // The questions were gathered in step order, so the first that fits is the nearest. If none
  // fits, the empty question returned fails the checks on it.
  const auto first_of = [&](std::uint64_t from) {
    for (const QuizQuestion& q : questions) {
      if (q.step >= from) return q;
    }
    return QuizQuestion{};
  };
  // The search starts one past in_order because that step carries a question itself, the reader's
  // last, checked below.
  const QuizQuestion left = first_of(in_order + 1);
  EXPECT_EQ(left.step, in_order + 2);
  EXPECT_EQ(left.Expected(), QuizChoice::kGoLeft);
  EXPECT_EQ(left.node, 1u);  // B
  // The player has run to the end, and the reason is told from where it stands, so it goes back to
  // just before the question's step.
  player.JumpTo(left.step - 1);
  EXPECT_EQ(Reason(left, player, names), "«A» только что достигнут, и слева у него «B»");
  const std::vector<std::string_view> text = ListingText();
  EXPECT_EQ(Trimmed(text[ReasonLine(left) - 1]),
            "if (just_reached && tree->cur->left != EmptyLink) {");
  // The reader's last question: J's right link is "()" and the stack is
  // empty, so the reading ends.
  const QuizQuestion ends = first_of(in_order);
  EXPECT_EQ(ends.step, in_order);
  EXPECT_EQ(ends.Expected(), QuizChoice::kReadingEnds);
  EXPECT_EQ(ends.choices.size(), 4u);
}

TEST(WalkQuizTest, ScoreMistakesAndTheSavedAnswers) {
  const auto walked = Walk(kExample);
  const TreeNames names(kExample);
  WalkPlayer player(walked->log);
  QuizRecord record;
  std::size_t wrong = 0;
  while (player.step() < player.StepCount() && record.answers().size() < 20) {
    if (auto q = QuestionBefore(player)) {
      // Every third answer picks the next choice; every fifth names the root.
      const bool pick_wrong = record.answers().size() % 3 == 2;
      // The remainder wraps the last choice round to the first; with two choices or more this is
      // never the expected one.
      const std::size_t given = pick_wrong ? (q->expected + 1) % q->choices.size() : q->expected;
      // Naming the root may happen to be right, so the wrong answers are counted by what Answer
      // returns and not worked out from the pattern.
      const NodeId node = q->node != kNoNodeId && record.answers().size() % 5 == 4 ? 0 : q->node;
      if (!record.Answer(*q, given, node)) ++wrong;
    }
    player.Forward();
  }
  // Fatal, because the checks below index twenty answers.
  ASSERT_EQ(record.answers().size(), 20u);
  EXPECT_EQ(record.RightCount(), 20 - wrong);
  EXPECT_EQ(record.ScoreText(), "Верно " + std::to_string(20 - wrong) + " из 20");
  std::size_t counted = 0;
  // Mistakes are grouped, each with its count, so the counts and not the number of groups must add
  // up to the wrong answers.
  for (const auto& mistake : record.Mistakes()) counted += mistake.count;
  EXPECT_EQ(counted, wrong);

  const std::string json = record.Json(kExample, walked->log, names);
  rapidjson::Document d;
  d.Parse(json.data(), json.size());
  ASSERT_TRUE(d.IsObject()) << json;
  EXPECT_STREQ(d["tree"].GetString(), kExample);
  EXPECT_EQ(d["steps"].GetUint64(), walked->log.StepCount());
  EXPECT_EQ(d["right"].GetUint64(), 20 - wrong);
  EXPECT_EQ(d["asked"].GetUint64(), 20u);
  EXPECT_EQ(std::string(d["score"].GetString()), record.ScoreText());
  ASSERT_EQ(d["questions"].Size(), 20u);
  for (rapidjson::SizeType i = 0; i < 20; ++i) {
    const auto& q = d["questions"][i];
    const QuizAnswer& a = record.answers()[i];
    EXPECT_EQ(q["step"].GetUint64(), a.question.step);
    EXPECT_EQ(q["choices"].Size(), a.question.choices.size());
    EXPECT_EQ(std::string(q["expected"].GetString()), ChoiceKey(a.question.Expected()));
    EXPECT_EQ(std::string(q["given"].GetString()), ChoiceKey(a.question.choices[a.given]));
    EXPECT_EQ(q["right"].GetBool(), a.Right());
  }
}

TEST(WalkQuizTest, SavedAnswersEscapeTheTreeText) {
  // A quote and a backslash, which JSON must escape, and a byte above ASCII, which needs turning
  // into UTF-8 first.
  const std::string cp1251 = "(\"\\\xc0()())";  // "\А
  const auto walked = Walk(cp1251);
  const TreeNames names(cp1251);
  QuizRecord record;
  const std::string utf8 = ToUtf8(cp1251);
  rapidjson::Document d;
  const std::string json = record.Json(utf8, walked->log, names);
  d.Parse(json.data(), json.size());
  ASSERT_TRUE(d.IsObject()) << json;
  EXPECT_EQ(std::string(d["tree"].GetString()), utf8);
  EXPECT_EQ(std::string(d["score"].GetString()), "Верно 0 из 0");
}

// A fresh tree is well formed, of the size asked, one distinct letter a
// node, and of many shapes.
TEST(WalkQuizTest, FreshTreesAreWholeTreesOfTheSizeAsked) {
  std::set<std::string> texts;
  // Eleven sizes by twenty seeds make 220 texts; the check at the end wants at least 201 different
  // ones, so a few may coincide.
  for (std::size_t nodes = 5; nodes <= 15; ++nodes) {
    for (std::uint32_t seed = 1; seed <= 20; ++seed) {
      const std::string text = FreshTreeText(nodes, seed);
      // The same size and seed must give the same tree again.
      EXPECT_EQ(text, FreshTreeText(nodes, seed));
      const testing::Listing listing = testing::ListingOf(text);
      ASSERT_TRUE(listing.message.text().empty()) << text;
      // The listing opens with one line for each node's name, and paths follow, so there must be
      // more lines than nodes. This also keeps begin() + nodes below within the vector.
      ASSERT_GE(listing.lines.size(), nodes + 1) << text;
      std::set<std::string> names(listing.lines.begin(), listing.lines.begin() + nodes);
      EXPECT_EQ(names.size(), nodes) << text;
      for (const std::string& name : names) {
        EXPECT_TRUE(name.size() == 1 && name[0] >= 'A' && name[0] <= 'Z') << text;
      }
      texts.insert(text);
    }
  }
  EXPECT_GT(texts.size(), 200u);
}

}  // namespace
}  // namespace lab7
