/*
 * Answers a screen reader's questions about the input box and passes its edits on, keeping no
 * state of its own: text, caret and selection are read from the LongLineEdit at each call. Offsets
 * count QString's UTF-16 units, and a range runs from its start up to but not including its end.
 * The calls for text at, before and after an offset go through Segment() to find the piece and
 * then through text() to fetch it. Edits first set the box's caret or selection and then call its
 * own editing methods, so that order matters.
 */
#include "window/long_line_edit_accessible.h"

#include <QTextBoundaryFinder>
#include <algorithm>

#include "window/accessible_reach.h"
#include "window/long_line_edit.h"

LongLineEditAccessible::LongLineEditAccessible(LongLineEdit* edit)
    : QAccessibleWidget(edit, QAccessible::EditableText) {}

// The cast needs no check because the constructor takes nothing but a LongLineEdit. The result is
// used without a null test, so calls here need the widget to be alive.
LongLineEdit* LongLineEditAccessible::edit() const {
  return static_cast<LongLineEdit*>(widget());
}

// Each interface is a separate base with its own address inside the object, so the pointer must be
// cast to that base before it becomes void*; returning plain `this` would hand Qt the wrong
// address.
void* LongLineEditAccessible::interface_cast(QAccessible::InterfaceType type) {
  if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
  if (type == QAccessible::EditableTextInterface) {
    return static_cast<QAccessibleEditableTextInterface*>(this);
  }
  return QAccessibleWidget::interface_cast(type);
}

QAccessible::State LongLineEditAccessible::state() const {
  QAccessible::State state = QAccessibleWidget::state();
  state.editable = true;
  state.selectableText = true;
  state.multiLine = false;
  return state;
}

QString LongLineEditAccessible::text(QAccessible::Text kind) const {
  // Copies no more than the cap, since the text may be many megabytes long.
  if (kind == QAccessible::Value) return edit()->text().left(kMaxAccessibleChars);
  return QAccessibleWidget::text(kind);
}

void LongLineEditAccessible::selection(int selection_index, int* start_offset,
                                       int* end_offset) const {
  *start_offset = *end_offset = 0;
  // The box has at most one selection, so index 0 is the only valid one; any other yields the
  // empty range 0 to 0.
  if (selection_index != 0 || !edit()->hasSelectedText()) return;
  *start_offset = static_cast<int>(edit()->selectionStart());
  *end_offset = static_cast<int>(edit()->selectionEnd());
}

int LongLineEditAccessible::selectionCount() const { return edit()->hasSelectedText() ? 1 : 0; }

// With room for one selection only, adding one replaces what was selected.
void LongLineEditAccessible::addSelection(int start_offset, int end_offset) {
  setSelection(0, start_offset, end_offset);
}

void LongLineEditAccessible::removeSelection(int selection_index) {
  if (selection_index == 0) edit()->deselect();
}

void LongLineEditAccessible::setSelection(int selection_index, int start_offset,
                                          int end_offset) {
  // The box takes a start and a length: offsets 2 and 5 become start 2, length 3.
  if (selection_index == 0) edit()->setSelection(start_offset, end_offset - start_offset);
}

int LongLineEditAccessible::cursorPosition() const {
  return static_cast<int>(edit()->cursorPosition());
}

void LongLineEditAccessible::setCursorPosition(int position) {
  edit()->setCursorPosition(position);
}

QString LongLineEditAccessible::text(int start_offset, int end_offset) const {
  // A negative end means the end of the text. An end past the text needs no clamp, as mid() stops
  // at the last character.
  if (end_offset < 0) end_offset = characterCount();
  start_offset = std::max(0, start_offset);
  if (start_offset >= end_offset) return {};
  return edit()->text().mid(start_offset,
                            std::min(end_offset - start_offset, kMaxAccessibleChars));
}

int LongLineEditAccessible::characterCount() const {
  // Clamped before the cast, as a size above INT_MAX would not fit the int.
  return static_cast<int>(std::min<qsizetype>(edit()->text().size(), INT_MAX));
}

void LongLineEditAccessible::Segment(int offset, QAccessible::TextBoundaryType boundary,
                                     int& from, int& to) const {
  const int count = characterCount();
  // The offset just after the last character is allowed, so a caret at the end can be asked about.
  offset = std::clamp(offset, 0, count);
  if (boundary == QAccessible::CharBoundary || boundary == QAccessible::WordBoundary) {
    qsizetype start = 0, end = 0;
    edit()->model().PieceAround(boundary == QAccessible::CharBoundary
                                    ? QTextBoundaryFinder::Grapheme
                                    : QTextBoundaryFinder::Word,
                                offset, &start, &end);
    from = static_cast<int>(start);
    to = static_cast<int>(end);
    return;
  }
  // One line: every other kind of piece is the whole text.
  from = 0;
  to = count;
}

QString LongLineEditAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundary,
                                             int* start_offset, int* end_offset) const {
  Segment(offset, boundary, *start_offset, *end_offset);
  return text(*start_offset, *end_offset);
}

QString LongLineEditAccessible::textBeforeOffset(int offset,
                                                 QAccessible::TextBoundaryType boundary,
                                                 int* start_offset, int* end_offset) const {
  int from = 0, to = 0;
  Segment(offset, boundary, from, to);
  // The piece around the offset starts the text, so none comes before it.
  if (from == 0) {
    *start_offset = *end_offset = 0;
    return {};
  }
  // The character just before this piece belongs to the previous one: if the piece is 3 to 5, the
  // one around 2 is returned.
  Segment(from - 1, boundary, *start_offset, *end_offset);
  return text(*start_offset, *end_offset);
}

QString LongLineEditAccessible::textAfterOffset(int offset,
                                                QAccessible::TextBoundaryType boundary,
                                                int* start_offset, int* end_offset) const {
  int from = 0, to = 0;
  Segment(offset, boundary, from, to);
  if (to >= characterCount()) {
    *start_offset = *end_offset = characterCount();
    return {};
  }
  // As `to` is exclusive, it is already the first character of the next piece.
  Segment(to, boundary, *start_offset, *end_offset);
  return text(*start_offset, *end_offset);
}

QRect LongLineEditAccessible::characterRect(int offset) const {
  // Only the caret's place is answered; other offsets get a null rectangle.
  if (offset != edit()->cursorPosition()) return {};
  const QRect local = edit()->cursorRect();
  // cursorRect() is in the widget's coordinates, while accessibility clients expect the screen's.
  return QRect(edit()->mapToGlobal(local.topLeft()), local.size());
}

int LongLineEditAccessible::offsetAtPoint(const QPoint&) const {
  return static_cast<int>(edit()->cursorPosition());
}

void LongLineEditAccessible::scrollToSubstring(int start_index, int) {
  // Brings the place into sight by moving the caret there, so the caret does not stay where it
  // was.
  edit()->setCursorPosition(start_index);
}

QString LongLineEditAccessible::attributes(int, int* start_offset, int* end_offset) const {
  *start_offset = 0;
  *end_offset = characterCount();
  return {};
}

void LongLineEditAccessible::deleteText(int start_offset, int end_offset) {
  edit()->setSelection(start_offset, end_offset - start_offset);
  edit()->del();
}

void LongLineEditAccessible::insertText(int offset, const QString& text) {
  // The caret goes first, because insert() takes no position and works at the caret or over the
  // selection.
  edit()->setCursorPosition(offset);
  edit()->insert(text);
}

void LongLineEditAccessible::replaceText(int start_offset, int end_offset, const QString& text) {
  edit()->setSelection(start_offset, end_offset - start_offset);
  edit()->insert(text);
}
