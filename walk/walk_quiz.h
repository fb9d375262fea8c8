// «Проверь себя»: before each step at which a walk's loop takes one of its
// branches, the student says which it takes, and where cur goes when the
// branch moves it. The answer expected is read from the log, never worked
// out again: it is the branch whose first step the log holds next.
//
// The branches asked about: in the reader, what GetToken cuts next (a name,
// "()", a blank token, or the loop ends) and which link a popped node's
// token decides; in ListInOrder, going left or popping and writing, and
// after a write going right, popping again or ending; in ListPaths, going
// left or right, writing the path at a leaf, going back with CutPath, or
// ending. Every other step follows from the one before and is not asked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "walk/walk_log.h"
#include "walk/walk_player.h"
#include "walk/walk_words.h"

namespace lab7 {

enum class QuizChoice : std::uint8_t {
  kReadName,      // GetToken cuts a name
  kReadEmpty,     // "()"
  kReadBlank,     // a blank token
  kReadingEnds,   // the stack is empty: the tree is read
  kDecidesLeft,   // the token decides the popped node's left link
  kDecidesRight,  // or its right one
  kGoLeft,        // cur to the left child
  kGoRight,       // cur to the right child
  kPopAndWrite,   // ListInOrder: pop into cur and write its name
  kWritePath,     // ListPaths: cur is a leaf; write the path, then go back
  kGoBack,        // ListPaths: pop the parent into cur, CutPath
  kWalkEnds,      // the stack is empty: the listing is done
};

// The choice as the window shows it, in Russian (UTF-8).
std::string_view ChoiceText(QuizChoice choice);
// Its short name in the saved answers: "read-name", "go-left", ...
std::string_view ChoiceKey(QuizChoice choice);
// The branch moves cur, so the student names the node too.
bool ChoiceMovesCur(QuizChoice choice);

struct QuizQuestion {
  std::uint64_t step = 0;  // the step the answer is about: the branch's first
  WalkRoutine routine = WalkRoutine::kBuildTree;
  std::vector<QuizChoice> choices;  // two to four, in a fixed order
  std::size_t expected = 0;         // the index in `choices` of the log's branch
  // Where the branch moves cur, for the student to name; kNoNodeId when it
  // does not move cur.
  NodeId node = kNoNodeId;
  QuizChoice Expected() const { return choices[expected]; }
};

// The question before the player's next step, when that step begins a
// branch of its walk's loop; nothing when it follows from the step before,
// and at the last step.
std::optional<QuizQuestion> QuestionBefore(const WalkPlayer& player);

// Why the log took the branch it took, in Russian (UTF-8): the condition of
// the listing that held, with the names it concerns. `player` stands before
// question.step, as when it was asked.
std::string Reason(const QuizQuestion& question, const WalkPlayer& player,
                   const NodeNames& names);

// The listing's line of the condition that chose the branch (the loop's test,
// an if or a do-while), for the code pane to light.
std::uint32_t ReasonLine(const QuizQuestion& question);

// One question and the answer given to it.
struct QuizAnswer {
  QuizQuestion question;
  std::size_t given = 0;           // the index of the choice given
  NodeId given_node = kNoNodeId;   // the node named, when the branch moves cur
  bool ChoiceRight() const { return given == question.expected; }
  bool Right() const { return ChoiceRight() && given_node == question.node; }
};

// The answers of one walk through, their score and their mistakes.
class QuizRecord {
 public:
  // Records the answer and says whether it is right.
  bool Answer(const QuizQuestion& question, std::size_t given, NodeId given_node);
  void Clear() { answers_.clear(); }

  const std::vector<QuizAnswer>& answers() const { return answers_; }
  std::size_t RightCount() const;
  // «Верно 17 из 20».
  std::string ScoreText() const;

  // The mistakes by kind, most often first: what was chosen in place of
  // what, or the wrong node named for a branch, with how often.
  struct Mistake {
    std::string text;  // Russian, UTF-8
    std::size_t count = 0;
  };
  std::vector<Mistake> Mistakes() const;

  // The answers as one JSON object (docs/player.md): the tree's text, the
  // walk's step count, each question with its choices, the answer given and
  // the expected one, and the score.
  std::string Json(std::string_view tree_text_utf8, const WalkLog& log,
                   const NodeNames& names) const;

 private:
  std::vector<QuizAnswer> answers_;
};

// A fresh tree to try, as its bracket text: `nodes` (1 to 26) nodes named
// by distinct capital Latin letters, each hung on a link picked at random
// among the free ones; the same seed gives the same text.
std::string FreshTreeText(std::size_t nodes, std::uint32_t seed);

}  // namespace lab7
