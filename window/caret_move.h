// The caret's moves that keys ask for, read from Qt's standard keys alike
// by the input box and the memo; each model makes a move its own way.
#pragma once

#include <optional>

class QKeyEvent;

enum class CaretMove {
  kPreviousChar,  // Left
  kNextChar,      // Right
  kPreviousWord,  // Ctrl+Left
  kNextWord,      // Ctrl+Right
  kStartOfLine,   // Home: the memo's row, the box's text
  kEndOfLine,     // End
  kStartOfText,   // Ctrl+Home
  kEndOfText,     // Ctrl+End
  kPreviousRow,   // Up
  kNextRow,       // Down
  kPreviousPage,  // Page Up
  kNextPage,      // Page Down
};

struct KeyMove {
  CaretMove move;
  bool select;  // the anchor stays, so the selection follows the caret
};

// The move `key` asks for on this platform, if any.
std::optional<KeyMove> KeyMoveOf(const QKeyEvent& key);
