// The keys the input box and the memo read as caret moves, with the
// platform's standard bindings (here the offscreen platform's, as on X11).
#include "window/caret_move.h"

#include <gtest/gtest.h>

#include <QKeyEvent>

namespace {

// One key press and what it must be read as. The name becomes the end of the test's name, so gtest
// needs it unique and made of letters, digits or underscores.
struct KeyCase {
  const char* name;
  Qt::Key key;
  Qt::KeyboardModifiers modifiers;
  std::optional<CaretMove> move;  // none: no move
  bool select;
};

// Needs no set-up of its own; it only carries the case to the test body.
class KeyMoveOfTest : public testing::TestWithParam<KeyCase> {};

TEST_P(KeyMoveOfTest, ReadsTheStandardKey) {
  const KeyCase& c = GetParam();
  // The event is built by hand and passed straight to KeyMoveOf, so no widget, focus or event loop
  // takes part.
  const QKeyEvent event(QEvent::KeyPress, c.key, c.modifiers);
  const std::optional<KeyMove> move = KeyMoveOf(event);
  // Fatal, because both values are read through below: after it, either both hold a move or
  // neither does.
  ASSERT_EQ(move.has_value(), c.move.has_value());
  // For a key that is no move the check above is the whole test, and the case's select is not
  // looked at.
  if (!move) return;
  EXPECT_EQ(move->move, *c.move);
  EXPECT_EQ(move->select, c.select);
}

// Short names to keep the table's rows readable; Alt is used in one row only and is written out
// there.
constexpr Qt::KeyboardModifiers kNone = Qt::NoModifier;
constexpr Qt::KeyboardModifiers kShift = Qt::ShiftModifier;
constexpr Qt::KeyboardModifiers kCtrl = Qt::ControlModifier;
const Qt::KeyboardModifiers kCtrlShift = Qt::ControlModifier | Qt::ShiftModifier;

// Most rows come in pairs: the same key with Shift added must give the same move and differ only
// in select. Ctrl changes the move itself: Left goes by a character and Ctrl+Left by a word, Home
// to the start of the line and Ctrl+Home to the start of the text. A new row needs a name not yet
// used, since the function at the end turns it into the test's name.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyMoveOfTest,
    testing::Values(
        KeyCase{"Left", Qt::Key_Left, kNone, CaretMove::kPreviousChar, false},
        KeyCase{"ShiftLeft", Qt::Key_Left, kShift, CaretMove::kPreviousChar, true},
        KeyCase{"Right", Qt::Key_Right, kNone, CaretMove::kNextChar, false},
        KeyCase{"ShiftRight", Qt::Key_Right, kShift, CaretMove::kNextChar, true},
        KeyCase{"CtrlLeft", Qt::Key_Left, kCtrl, CaretMove::kPreviousWord, false},
        KeyCase{"CtrlShiftLeft", Qt::Key_Left, kCtrlShift, CaretMove::kPreviousWord, true},
        KeyCase{"CtrlRight", Qt::Key_Right, kCtrl, CaretMove::kNextWord, false},
        KeyCase{"CtrlShiftRight", Qt::Key_Right, kCtrlShift, CaretMove::kNextWord, true},
        KeyCase{"Home", Qt::Key_Home, kNone, CaretMove::kStartOfLine, false},
        KeyCase{"ShiftHome", Qt::Key_Home, kShift, CaretMove::kStartOfLine, true},
        KeyCase{"End", Qt::Key_End, kNone, CaretMove::kEndOfLine, false},
        KeyCase{"ShiftEnd", Qt::Key_End, kShift, CaretMove::kEndOfLine, true},
        KeyCase{"CtrlHome", Qt::Key_Home, kCtrl, CaretMove::kStartOfText, false},
        KeyCase{"CtrlShiftHome", Qt::Key_Home, kCtrlShift, CaretMove::kStartOfText, true},
        KeyCase{"CtrlEnd", Qt::Key_End, kCtrl, CaretMove::kEndOfText, false},
        KeyCase{"CtrlShiftEnd", Qt::Key_End, kCtrlShift, CaretMove::kEndOfText, true},
        KeyCase{"Up", Qt::Key_Up, kNone, CaretMove::kPreviousRow, false},
        KeyCase{"ShiftUp", Qt::Key_Up, kShift, CaretMove::kPreviousRow, true},
        KeyCase{"Down", Qt::Key_Down, kNone, CaretMove::kNextRow, false},
        KeyCase{"ShiftDown", Qt::Key_Down, kShift, CaretMove::kNextRow, true},
        KeyCase{"PageUp", Qt::Key_PageUp, kNone, CaretMove::kPreviousPage, false},
        KeyCase{"ShiftPageUp", Qt::Key_PageUp, kShift, CaretMove::kPreviousPage, true},
        KeyCase{"PageDown", Qt::Key_PageDown, kNone, CaretMove::kNextPage, false},
        KeyCase{"ShiftPageDown", Qt::Key_PageDown, kShift, CaretMove::kNextPage, true},
        // Not moves: typing, editing, and Alt+Left, which is Back.
        KeyCase{"Letter", Qt::Key_A, kNone, std::nullopt, false},
        KeyCase{"Backspace", Qt::Key_Backspace, kNone, std::nullopt, false},
        KeyCase{"Delete", Qt::Key_Delete, kNone, std::nullopt, false},
        KeyCase{"AltLeft", Qt::Key_Left, Qt::AltModifier, std::nullopt, false}),
    [](const testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

}  // namespace
