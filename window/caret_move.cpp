/*
 * Turns a key press into a caret move by trying a fixed table of Qt's standard keys from the top;
 * the first row that matches supplies both the move and whether the selection follows. The
 * physical keys behind each row come from Qt's bindings for the platform, so none are named here.
 * A key that matches no row gives nullopt, which leaves it to the caller.
 */
#include "window/caret_move.h"

#include <QKeyEvent>
#include <QKeySequence>

std::optional<KeyMove> KeyMoveOf(const QKeyEvent& key) {
  struct Binding {
    QKeySequence::StandardKey key;
    KeyMove move;
  };
  // The Line and Block rows lead to the same move, so whichever of the two a platform binds to a
  // key, the caret goes to the same place.
  static const Binding kBindings[] = {
      {QKeySequence::MoveToPreviousChar, {CaretMove::kPreviousChar, false}},
      {QKeySequence::SelectPreviousChar, {CaretMove::kPreviousChar, true}},
      {QKeySequence::MoveToNextChar, {CaretMove::kNextChar, false}},
      {QKeySequence::SelectNextChar, {CaretMove::kNextChar, true}},
      {QKeySequence::MoveToPreviousWord, {CaretMove::kPreviousWord, false}},
      {QKeySequence::SelectPreviousWord, {CaretMove::kPreviousWord, true}},
      {QKeySequence::MoveToNextWord, {CaretMove::kNextWord, false}},
      {QKeySequence::SelectNextWord, {CaretMove::kNextWord, true}},
      {QKeySequence::MoveToStartOfLine, {CaretMove::kStartOfLine, false}},
      {QKeySequence::SelectStartOfLine, {CaretMove::kStartOfLine, true}},
      {QKeySequence::MoveToStartOfBlock, {CaretMove::kStartOfLine, false}},
      {QKeySequence::SelectStartOfBlock, {CaretMove::kStartOfLine, true}},
      {QKeySequence::MoveToEndOfLine, {CaretMove::kEndOfLine, false}},
      {QKeySequence::SelectEndOfLine, {CaretMove::kEndOfLine, true}},
      {QKeySequence::MoveToEndOfBlock, {CaretMove::kEndOfLine, false}},
      {QKeySequence::SelectEndOfBlock, {CaretMove::kEndOfLine, true}},
      {QKeySequence::MoveToStartOfDocument, {CaretMove::kStartOfText, false}},
      {QKeySequence::SelectStartOfDocument, {CaretMove::kStartOfText, true}},
      {QKeySequence::MoveToEndOfDocument, {CaretMove::kEndOfText, false}},
      {QKeySequence::SelectEndOfDocument, {CaretMove::kEndOfText, true}},
      {QKeySequence::MoveToPreviousLine, {CaretMove::kPreviousRow, false}},
      {QKeySequence::SelectPreviousLine, {CaretMove::kPreviousRow, true}},
      {QKeySequence::MoveToNextLine, {CaretMove::kNextRow, false}},
      {QKeySequence::SelectNextLine, {CaretMove::kNextRow, true}},
      {QKeySequence::MoveToPreviousPage, {CaretMove::kPreviousPage, false}},
      {QKeySequence::SelectPreviousPage, {CaretMove::kPreviousPage, true}},
      {QKeySequence::MoveToNextPage, {CaretMove::kNextPage, false}},
      {QKeySequence::SelectNextPage, {CaretMove::kNextPage, true}},
  };
  for (const Binding& binding : kBindings) {
    // The modifiers must match too: where Shift+Home selects to the line's start, it passes over
    // MoveToStartOfLine and stops at SelectStartOfLine, giving {kStartOfLine, true}.
    if (key.matches(binding.key)) return binding.move;
  }
  return std::nullopt;
}
