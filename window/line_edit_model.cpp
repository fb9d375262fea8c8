/*
 * Edits one string with a caret and an anchor, and records each replacement so that it can be
 * reversed. Replace, Undo and Redo change the string through Apply, which also fills the caller's
 * Change. Steps before done_ are applied and those from done_ on wait for Redo; undo_chars_ counts
 * the text of both kinds. MoveTarget and the boundary searches only compute places and leave the
 * caret where it is.
 */
#include "window/line_edit_model.h"

#include "window/word_stops.h"

namespace {

// A character with all its marks fits in this many code units.
constexpr qsizetype kCharReach = 32;

}  // namespace

QString LineEditModel::SelectedText() const {
  return text_.mid(selection_start(), selection_end() - selection_start());
}

void LineEditModel::SetText(const QString& text) {
  text_ = text;
  cursor_ = anchor_ = text_.size();
  steps_.clear();
  done_ = 0;
  undo_chars_ = 0;
}

void LineEditModel::MoveCursor(qsizetype to, bool select) {
  cursor_ = std::clamp<qsizetype>(to, 0, text_.size());
  if (!select) anchor_ = cursor_;
}

void LineEditModel::SetSelection(qsizetype start, qsizetype length) {
  anchor_ = std::clamp<qsizetype>(start, 0, text_.size());
  MoveCursor(anchor_ + length, true);
}

// The range must lie inside the text, so that `length` equals the size of the removed text, which
// is what later gets subtracted from undo_chars_.
bool LineEditModel::Replace(qsizetype at, qsizetype length, const QString& with, bool typing,
                            Change* change) {
  if (length == 0 && with.isEmpty()) return false;
  // A new change ends what could be redone, and undo no longer holds it.
  for (std::size_t i = done_; i < steps_.size(); ++i) {
    undo_chars_ -= steps_[i].removed.size() + steps_[i].inserted.size();
  }
  steps_.resize(done_);
  Step* last = steps_.empty() ? nullptr : &steps_.back();
  // Typing joins the last step only if it removes nothing and starts where that step's insertion
  // ends: after "ab" typed at 3, a character at 5 joins and one at 4 starts a new step.
  if (typing && length == 0 && last != nullptr && last->typing &&
      last->at + last->inserted.size() == at) {
    last->inserted += with;
  } else {
    // Saved before Apply, while the old text and the old caret and anchor can still be read.
    steps_.push_back({at, text_.mid(at, length), with, cursor_, anchor_, typing});
  }
  undo_chars_ += length + with.size();
  done_ = steps_.size();
  std::size_t dropped = 0;
  // With a cap of 10 and steps of 6, 3 and 4 characters, the total of 13 drops the first step and
  // leaves 7. The newest step stays even when it alone exceeds the cap.
  while (undo_chars_ > max_undo_chars_ && dropped + 1 < steps_.size()) {
    undo_chars_ -= steps_[dropped].removed.size() + steps_[dropped].inserted.size();
    ++dropped;
  }
  if (dropped > 0) {
    steps_.erase(steps_.begin(), steps_.begin() + static_cast<std::ptrdiff_t>(dropped));
    done_ = steps_.size();
  }
  Apply(at, length, with, change);
  MoveCursor(at + with.size(), false);
  return true;
}

bool LineEditModel::Undo(Change* change) {
  if (done_ == 0) return false;
  const Step& step = steps_[--done_];
  Apply(step.at, step.inserted.size(), step.removed, change);
  anchor_ = std::min(step.anchor_before, text_.size());
  cursor_ = std::min(step.cursor_before, text_.size());
  return true;
}

bool LineEditModel::Redo(Change* change) {
  if (done_ == steps_.size()) return false;
  const Step& step = steps_[done_++];
  Apply(step.at, step.removed.size(), step.inserted, change);
  MoveCursor(step.at + step.inserted.size(), false);
  return true;
}

void LineEditModel::Apply(qsizetype at, qsizetype length, const QString& with,
                          Change* change) {
  // The removed text must be read before the replacement below overwrites it.
  if (change != nullptr) *change = {at, text_.mid(at, length), with};
  text_.replace(at, length, with);
}

qsizetype LineEditModel::NextChar(qsizetype at) const {
  if (at >= text_.size()) return text_.size();
  const QString near = text_.mid(at, kCharReach);
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, near);
  const qsizetype next = finder.toNextBoundary();
  // Going on by one code unit when no boundary is found keeps a repeated move from standing still.
  return at + (next > 0 ? next : 1);
}

qsizetype LineEditModel::PreviousChar(qsizetype at) const {
  if (at <= 0) return 0;
  const qsizetype from = std::max<qsizetype>(0, at - kCharReach);
  const QString near = text_.mid(from, at - from);
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, near);
  finder.toEnd();
  const qsizetype previous = finder.toPreviousBoundary();
  return previous >= 0 ? from + previous : at - 1;
}

qsizetype LineEditModel::NextWord(qsizetype at) const {
  return at + NextWordStop(text_.mid(at, kReach), 0);
}

qsizetype LineEditModel::PreviousWord(qsizetype at) const {
  const qsizetype from = std::max<qsizetype>(0, at - kReach);
  // The slice ends at the caret, so its places are counted from `from`: for 5000 it begins at 3976
  // and the search starts at 1024.
  return from + PreviousWordStop(text_.mid(from, at - from), at - from);
}

std::optional<qsizetype> LineEditModel::MoveTarget(const KeyMove& move,
                                                  bool right_to_left) const {
  const qsizetype at = cursor_;
  switch (move.move) {
    case CaretMove::kPreviousChar:
      // Without Shift, an arrow only collapses a selection to its edge, whatever the text's
      // direction.
      return !move.select && has_selection() ? selection_start()
             : right_to_left                ? NextChar(at)
                                            : PreviousChar(at);
    case CaretMove::kNextChar:
      return !move.select && has_selection() ? selection_end()
             : right_to_left                ? PreviousChar(at)
                                            : NextChar(at);
    case CaretMove::kPreviousWord: return right_to_left ? NextWord(at) : PreviousWord(at);
    case CaretMove::kNextWord: return right_to_left ? PreviousWord(at) : NextWord(at);
    case CaretMove::kStartOfLine:
    case CaretMove::kStartOfText: return 0;
    case CaretMove::kEndOfLine:
    case CaretMove::kEndOfText: return text_.size();
    case CaretMove::kPreviousRow:
    case CaretMove::kNextRow:
    case CaretMove::kPreviousPage:
    case CaretMove::kNextPage: break;
  }
  return std::nullopt;
}

void LineEditModel::PieceAround(QTextBoundaryFinder::BoundaryType type, qsizetype at,
                                qsizetype* from, qsizetype* to) const {
  at = std::clamp<qsizetype>(at, 0, text_.size());
  const qsizetype begin = std::max<qsizetype>(0, at - kReach);
  const QString near = text_.mid(begin, 2 * kReach);
  QTextBoundaryFinder finder(type, near);
  finder.setPosition(at - begin);
  // A place already on a boundary starts its own piece; stepping back there would give the piece
  // before it.
  const qsizetype start = finder.isAtBoundary() ? at - begin : finder.toPreviousBoundary();
  // The search backwards may have moved the finder, so it is put back before looking for the end.
  finder.setPosition(at - begin);
  const qsizetype end = finder.toNextBoundary();
  *from = begin + std::max<qsizetype>(start, 0);
  *to = end > 0 ? begin + end : std::min(text_.size(), at + 1);
}
