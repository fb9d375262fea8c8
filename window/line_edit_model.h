// The input box's text without a widget: the text, the caret and the
// selection's anchor, and undo and redo with a cap on what they keep. The
// moves by characters and words look only near the caret, so they cost the
// same in a text of any length.
#pragma once

#include <QString>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <optional>
#include <vector>

#include "window/caret_move.h"

class LineEditModel {
 public:
  // Undo keeps at most this many characters of replaced and inserted text;
  // the oldest steps go first, never the last one.
  static constexpr qsizetype kMaxUndoChars = 64 * 1024 * 1024;
  // How far around a place the moves, the pieces, input methods and screen
  // readers look.
  static constexpr qsizetype kReach = 1024;

  // Undo keeps at most `max_undo_chars`; a lower cap is for tests.
  explicit LineEditModel(qsizetype max_undo_chars = kMaxUndoChars)
      : max_undo_chars_(max_undo_chars) {}

  // One change of the text: `removed` at `at` became `inserted`.
  struct Change {
    qsizetype at = 0;
    QString removed;
    QString inserted;
  };

  const QString& text() const { return text_; }
  qsizetype cursor() const { return cursor_; }
  qsizetype anchor() const { return anchor_; }
  bool has_selection() const { return cursor_ != anchor_; }
  qsizetype selection_start() const { return std::min(cursor_, anchor_); }
  qsizetype selection_end() const { return std::max(cursor_, anchor_); }
  QString SelectedText() const;

  // Replaces the text, with the caret at its end and nothing to undo.
  void SetText(const QString& text);
  // Puts the caret at `to` (clamped), and the anchor too unless `select`.
  void MoveCursor(qsizetype to, bool select);
  // Moves the anchor to `at` (clamped); the caret stays.
  void SetAnchor(qsizetype at) { anchor_ = std::clamp<qsizetype>(at, 0, text_.size()); }
  // Selects `length` characters from `start` (both clamped); the caret
  // goes to the selection's far end.
  void SetSelection(qsizetype start, qsizetype length);

  // Replaces `length` characters at `at` with `with` as one undo step, and
  // puts the caret after `with`; characters typed in a row (`typing`) join
  // one step. False, with nothing changed, when there is nothing to do.
  bool Replace(qsizetype at, qsizetype length, const QString& with, bool typing,
               Change* change);
  // Takes back the last step, or does again the last one taken back; the
  // caret and anchor go where that step left them. False when none.
  bool Undo(Change* change);
  bool Redo(Change* change);
  bool can_undo() const { return done_ > 0; }
  bool can_redo() const { return done_ < steps_.size(); }

  // The next and previous character boundaries (a letter with its marks, a
  // surrogate pair), and the word stops as Qt's own widgets have them.
  qsizetype NextChar(qsizetype at) const;
  qsizetype PreviousChar(qsizetype at) const;
  qsizetype NextWord(qsizetype at) const;
  qsizetype PreviousWord(qsizetype at) const;
  // Where `move` takes the caret, the arrows going the text's way (Left
  // goes on in a right-to-left text); none for the moves by rows and pages,
  // which a single line has not.
  std::optional<qsizetype> MoveTarget(const KeyMove& move, bool right_to_left) const;
  // The piece of the kind `type` that holds `at`: [*from, *to).
  void PieceAround(QTextBoundaryFinder::BoundaryType type, qsizetype at, qsizetype* from,
                   qsizetype* to) const;

 private:
  // One change, as undo and redo replay it.
  struct Step {
    qsizetype at;
    QString removed;
    QString inserted;
    qsizetype cursor_before, anchor_before;
    bool typing;  // typed characters in a row join one step
  };

  void Apply(qsizetype at, qsizetype length, const QString& with, Change* change);

  qsizetype max_undo_chars_;
  QString text_;
  qsizetype cursor_ = 0, anchor_ = 0;
  std::vector<Step> steps_;
  std::size_t done_ = 0;  // steps_[0, done_) are applied
  qsizetype undo_chars_ = 0;
};
