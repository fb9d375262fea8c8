// What screen readers see of the input box: an editable one-line text with
// its caret and selection, through Qt's accessible text interfaces.
#pragma once

#include <QAccessibleWidget>

class LongLineEdit;

// QAccessibleWidget supplies what any widget tells, such as its place and name; the other two
// bases add reading and editing of text. Qt reaches those two through interface_cast(), so a
// further interface needs a branch there as well as a base here.
class LongLineEditAccessible : public QAccessibleWidget,
                               public QAccessibleTextInterface,
                               public QAccessibleEditableTextInterface {
 public:
  explicit LongLineEditAccessible(LongLineEdit* edit);

  void* interface_cast(QAccessible::InterfaceType type) override;
  QAccessible::State state() const override;
  QString text(QAccessible::Text kind) const override;

  void selection(int selection_index, int* start_offset, int* end_offset) const override;
  int selectionCount() const override;
  void addSelection(int start_offset, int end_offset) override;
  void removeSelection(int selection_index) override;
  void setSelection(int selection_index, int start_offset, int end_offset) override;
  int cursorPosition() const override;
  void setCursorPosition(int position) override;
  // Returns at most kMaxAccessibleChars characters, and an empty string when the range is empty or
  // reversed.
  QString text(int start_offset, int end_offset) const override;
  QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int* start_offset,
                       int* end_offset) const override;
  QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary,
                           int* start_offset, int* end_offset) const override;
  // When no piece follows, both offsets are set to the text's length and the string is empty;
  // textBeforeOffset() sets both to 0 instead.
  QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundary,
                          int* start_offset, int* end_offset) const override;
  int characterCount() const override;
  QRect characterRect(int offset) const override;
  int offsetAtPoint(const QPoint& point) const override;
  void scrollToSubstring(int start_index, int end_index) override;
  QString attributes(int offset, int* start_offset, int* end_offset) const override;

  void deleteText(int start_offset, int end_offset) override;
  void insertText(int offset, const QString& text) override;
  void replaceText(int start_offset, int end_offset, const QString& text) override;

 private:
  LongLineEdit* edit() const;
  // Sets from and to to the bounds of the piece around offset, which is first clamped into the
  // text. Characters and words are found by the box's model; any other boundary gives the whole
  // text, so nothing lies before or after it.
  void Segment(int offset, QAccessible::TextBoundaryType boundary, int& from, int& to) const;
};
