// The input box's text, caret, selection and undo, without a widget.
#include <gtest/gtest.h>

#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "window/line_edit_model.h"

namespace {

// A step of editing and what the model holds after it.
struct EditStep {
  // Names the step in a failure's trace: RunSteps checks each step with the same four lines, so
  // without it a failed step could not be told from the next.
  const char* what;
  std::function<bool(LineEditModel&)> step;
  bool changed;  // what the step returned
  QString text;
  // Equal when nothing is selected. After a backward selection the cursor is the smaller one:
  // Select(3, -3) gives cursor 0, anchor 3.
  qsizetype cursor, anchor;
};

// Runs the steps on one model in order, so each expected state builds on the steps before it, and
// a step put in the middle shifts what the later ones must expect. The checks are EXPECTs: after a
// failure the rest still run, and the first failure is the one to read.
void RunSteps(LineEditModel& model, const std::vector<EditStep>& steps) {
  for (const EditStep& s : steps) {
    SCOPED_TRACE(s.what);
    EXPECT_EQ(s.step(model), s.changed);
    EXPECT_EQ(model.text(), s.text);
    EXPECT_EQ(model.cursor(), s.cursor);
    EXPECT_EQ(model.anchor(), s.anchor);
  }
}

// Inserts without removing, with Replace's fourth argument true. That flag is what lets "d" after
// "c" join one undo step; Put passes false, and its steps stay apart.
auto Type(qsizetype at, const char* text) {
  return [=](LineEditModel& m) { return m.Replace(at, 0, text, true, nullptr); };
}
auto Put(qsizetype at, qsizetype length, const char* text) {
  return [=](LineEditModel& m) { return m.Replace(at, length, text, false, nullptr); };
}
bool Undo(LineEditModel& m) { return m.Undo(nullptr); }
bool Redo(LineEditModel& m) { return m.Redo(nullptr); }
// SetSelection's outcome is not reported, so the step returns a fixed true and its row in a table
// must say true as well. What is tested is the cursor and anchor: Select(-5, 100) on "zd!" is cut
// to 0 and 3.
auto Select(qsizetype start, qsizetype length) {
  return [=](LineEditModel& m) {
    m.SetSelection(start, length);
    return true;
  };
}

// SetText leaves the caret at the end and nothing to undo, so "ab" is the floor that undo comes
// back to. The steps then check that undo restores the selection as well as the text: after "XY"
// is undone, cursor 3 and anchor 1 are back.
TEST(LineEditModel, UndoAndRedoReplayTheStepsWithTheirCaretAndSelection) {
  LineEditModel model;
  model.SetText("ab");
  EXPECT_EQ(model.cursor(), 2);
  EXPECT_FALSE(model.can_undo());
  RunSteps(model, {
      {"typed c", Type(2, "c"), true, "abc", 3, 3},
      {"typed d joins c's step", Type(3, "d"), true, "abcd", 4, 4},
      {"undo takes both", Undo, true, "ab", 2, 2},
      {"nothing more to undo", Undo, false, "ab", 2, 2},
      {"redo", Redo, true, "abcd", 4, 4},
      {"nothing more to redo", Redo, false, "abcd", 4, 4},
      {"select bc", Select(1, 2), true, "abcd", 3, 1},
      {"replace it", Put(1, 2, "XY"), true, "aXYd", 3, 3},
      {"undo brings the selection back", Undo, true, "abcd", 3, 1},
      {"select backwards", Select(3, -3), true, "abcd", 0, 3},
      {"typing over a selection is a step of its own", Put(0, 3, "z"), true, "zd", 1, 1},
      {"typed after it joins no pasted step", Type(1, "q"), true, "zqd", 2, 2},
      {"undo the typing", Undo, true, "zd", 1, 1},
      {"a new change ends what could be redone", Put(2, 0, "!"), true, "zd!", 3, 3},
      {"so redo has nothing", Redo, false, "zd!", 3, 3},
      {"an empty change is none", Put(1, 0, ""), false, "zd!", 3, 3},
      {"clamped selection", Select(-5, 100), true, "zd!", 3, 0},
  });
}

// One Change is used for both calls, so Undo has to fill in every field anew. It reports the
// reverse of the replacement at the same place: "Ёж" removed, "A" inserted.
TEST(LineEditModel, TellsEachChangeAsScreenReadersHearIt) {
  LineEditModel model;
  model.SetText("(A()())");
  LineEditModel::Change change;
  ASSERT_TRUE(model.Replace(1, 1, "Ёж", false, &change));
  EXPECT_EQ(change.at, 1);
  EXPECT_EQ(change.removed, "A");
  EXPECT_EQ(change.inserted, "Ёж");
  ASSERT_TRUE(model.Undo(&change));
  EXPECT_EQ(change.at, 1);
  EXPECT_EQ(change.removed, "Ёж");
  EXPECT_EQ(change.inserted, "A");
}

// The cap of 10 counts characters held by the steps. Three insertions of 4 make 12, so the oldest
// goes and 8 remain. The last replacement holds 28 by itself; it pushes out the others but stays,
// so that the newest change can still be undone.
TEST(LineEditModel, UndoDropsItsOldestStepsPastTheCapButNeverTheLast) {
  LineEditModel model(10);
  model.SetText("");
  RunSteps(model, {
      {"4 characters", Put(0, 0, "abcd"), true, "abcd", 4, 4},
      {"4 more: 8 held", Put(4, 0, "efgh"), true, "abcdefgh", 8, 8},
      {"4 more: 12, so the first step goes", Put(8, 0, "ijkl"), true, "abcdefghijkl", 12, 12},
      {"undo", Undo, true, "abcdefgh", 8, 8},
      {"undo", Undo, true, "abcd", 4, 4},
      {"the first step is gone", Undo, false, "abcd", 4, 4},
      {"redo", Redo, true, "abcdefgh", 8, 8},
      // Replacing all 8 holds 8 removed and 20 inserted: over the cap alone.
      {"one step larger than the cap", Put(0, 8, "01234567890123456789"), true,
       "01234567890123456789", 20, 20},
      {"is still undone", Undo, true, "abcdefgh", 8, 8},
      {"and is the only one", Undo, false, "abcdefgh", 8, 8},
  });
}

TEST(LineEditModel, WhatWasUndoneAndGoneHoldsNoRoomInUndo) {
  // Pasting a third of what undo holds and undoing it, again and again,
  // must not crowd out the typing before it.
  LineEditModel model(12);
  model.SetText("");
  model.Replace(0, 0, "ab", true, nullptr);
  // Four pastes of 4 characters and the typed 2 would come to 18 if undone steps still counted,
  // and the cap of 12 would drop the typing. Counted rightly, undo holds at most 2 + 4 = 6.
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    ASSERT_TRUE(model.Replace(2, 0, "xxxx", false, nullptr));
    ASSERT_TRUE(model.Undo(nullptr));
    EXPECT_EQ(model.text(), "ab");
  }
  RunSteps(model, {
      {"paste again", Put(2, 0, "xxxx"), true, "abxxxx", 6, 6},
      {"undo the paste", Undo, true, "ab", 2, 2},
      {"undo the typing", Undo, true, "", 0, 0},
      {"nothing before it", Undo, false, "", 0, 0},
  });
}

// Positions are UTF-16 units, so one character can span several: the emoji takes units 1 and 2,
// and the next place after 1 is 3. At either end of the text a move stays where it is.
TEST(LineEditModel, CharacterMovesStepOverWholeCharacters) {
  struct Case {
    QString text;
    qsizetype at, next, previous;
  } const cases[] = {
      {"abc", 1, 2, 0},
      {"abc", 0, 1, 0},
      {"abc", 3, 3, 2},
      {QString::fromUtf8("a\xF0\x9F\x98\x80" "b"), 1, 3, 0},  // a surrogate pair
      {QString::fromUtf8("a\xF0\x9F\x98\x80" "b"), 3, 4, 1},
      {QString::fromUtf8("e\xCC\x81x"), 0, 2, 0},  // e and a combining acute
      {QString::fromUtf8("e\xCC\x81x"), 2, 3, 0},
  };
  for (const Case& c : cases) {
    LineEditModel model;
    model.SetText(c.text);
    EXPECT_EQ(model.NextChar(c.at), c.next) << c.text.toStdString() << " at " << c.at;
    EXPECT_EQ(model.PreviousChar(c.at), c.previous) << c.text.toStdString() << " at " << c.at;
  }
}

// A stop comes after a word or a run of signs together with the spaces behind it: in "A -> G" the
// first is 2, past "A ", the second 5, past "-> ". Going back stops at the same places, with 0 in
// place of the text's end.
TEST(LineEditModel, WordMovesStopAfterWordsAndSignRunsAndTheSpacesAfterThem) {
  struct Case {
    QString text;
    std::vector<qsizetype> forward;  // Ctrl+Right from the start
    std::vector<qsizetype> back;     // Ctrl+Left from the end
  } const cases[] = {
      {"A -> G -> H -> J", {2, 5, 7, 10, 12, 15, 16}, {15, 12, 10, 7, 5, 2, 0}},
      {"(A(B()())())", {1, 2, 3, 4, 12}, {4, 3, 2, 1, 0}},  // "()())())" is one run
      {"Лист №1 -> Ёж", {5, 8, 11, 13}, {11, 8, 5, 0}},
      {"  x_y\tz", {2, 6, 7}, {6, 2, 0}},
  };
  for (const Case& c : cases) {
    LineEditModel model;
    model.SetText(c.text);
    std::vector<qsizetype> forward, back;
    // The assignment inside push_back both records the stop and moves on from it. The loops end
    // only if each move makes progress, so a move that stayed in place would hang the test rather
    // than fail it.
    for (qsizetype at = 0; at < c.text.size();) forward.push_back(at = model.NextWord(at));
    for (qsizetype at = c.text.size(); at > 0;) back.push_back(at = model.PreviousWord(at));
    EXPECT_EQ(forward, c.forward) << c.text.toStdString();
    EXPECT_EQ(back, c.back) << c.text.toStdString();
  }
}

// The word is five times kReach long, so a move that looked for its real end would go far past
// kReach. Both word moves give up inside the word, exactly kReach from where they began.
TEST(LineEditModel, LooksOnlyAsFarAsItsReach) {
  LineEditModel model;
  const QString word(5 * LineEditModel::kReach, 'a');
  model.SetText(word + " b");
  EXPECT_EQ(model.NextWord(0), LineEditModel::kReach);
  EXPECT_EQ(model.PreviousWord(word.size()), word.size() - LineEditModel::kReach);
  qsizetype from = 0, to = 0;
  // PieceAround takes the piece that begins at or holds the position. Just before "b" it gives
  // "b"; at the end of the long word it gives the space after it, not the word.
  model.PieceAround(QTextBoundaryFinder::Word, word.size() + 1, &from, &to);
  EXPECT_EQ(from, word.size() + 1);
  EXPECT_EQ(to, word.size() + 2);
  model.PieceAround(QTextBoundaryFinder::Word, word.size(), &from, &to);
  EXPECT_EQ(from, word.size());
  EXPECT_EQ(to, word.size() + 1);
}

}  // namespace

// Where each move takes the caret in "ab cd", from the caret at 3 (before
// c) with the anchor at `anchor`, in either direction of the text.
TEST(LineEditModel, MoveTargetGoesTheTextsWayAndEndsASelection) {
  struct Case {
    const char* what;
    CaretMove move;
    bool select;
    qsizetype anchor;
    // Swaps what Left and Right do to a bare caret, so Left from 3 goes to 4. It does not swap a
    // selection's ends: with the anchor at 5, Left goes to 3 in both directions. Home and End are
    // not swapped either.
    bool right_to_left;
    std::optional<qsizetype> to;
  } const cases[] = {
      {"Left", CaretMove::kPreviousChar, false, 3, false, 2},
      {"Right", CaretMove::kNextChar, false, 3, false, 4},
      {"Left, right to left", CaretMove::kPreviousChar, false, 3, true, 4},
      {"Right, right to left", CaretMove::kNextChar, false, 3, true, 2},
      {"Left ends a selection at its start", CaretMove::kPreviousChar, false, 5, false, 3},
      {"Right ends it at its end", CaretMove::kNextChar, false, 1, false, 3},
      {"Left ends it at its start, right to left", CaretMove::kPreviousChar, false, 5, true, 3},
      {"Shift+Left goes on from the caret", CaretMove::kPreviousChar, true, 5, false, 2},
      {"Shift+Right goes on from the caret", CaretMove::kNextChar, true, 1, false, 4},
      {"Ctrl+Left", CaretMove::kPreviousWord, false, 3, false, 0},
      {"Ctrl+Right", CaretMove::kNextWord, false, 3, false, 5},
      {"Ctrl+Left, right to left", CaretMove::kPreviousWord, false, 3, true, 5},
      {"Ctrl+Right, right to left", CaretMove::kNextWord, false, 3, true, 0},
      {"Home", CaretMove::kStartOfLine, false, 3, false, 0},
      {"End", CaretMove::kEndOfLine, false, 3, true, 5},
      {"Ctrl+Home", CaretMove::kStartOfText, true, 3, false, 0},
      {"Ctrl+End", CaretMove::kEndOfText, true, 3, false, 5},
      {"Up: a line has no rows", CaretMove::kPreviousRow, false, 3, false, std::nullopt},
      {"Down", CaretMove::kNextRow, false, 3, false, std::nullopt},
      {"Page Up", CaretMove::kPreviousPage, false, 3, false, std::nullopt},
      {"Page Down", CaretMove::kNextPage, true, 3, false, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LineEditModel model;
    model.SetText("ab cd");
    // The first move puts caret and anchor together at c.anchor; the second takes only the caret
    // to 3 and leaves the anchor behind. In the other order the caret would end at c.anchor. An
    // anchor of 3 makes no selection.
    model.MoveCursor(c.anchor, false);
    model.MoveCursor(3, true);
    EXPECT_EQ(model.MoveTarget({c.move, c.select}, c.right_to_left), c.to);
  }
}
