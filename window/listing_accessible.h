// What screen readers see of the memo: a read-only, many-line text with its
// caret and selection, read through Qt's accessible text interface (on
// Linux over AT-SPI). Offsets count one character for each line break; the
// interface's int offsets reach the first 2,147,483,647 of them.
#pragma once

#include <QAccessibleWidget>
#include <cstdint>

class ListingView;

class ListingAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
 public:
  explicit ListingAccessible(ListingView* view);

  void* interface_cast(QAccessible::InterfaceType type) override;
  QAccessible::State state() const override;

  void selection(int selection_index, int* start_offset, int* end_offset) const override;
  int selectionCount() const override;
  void addSelection(int start_offset, int end_offset) override;
  void removeSelection(int selection_index) override;
  void setSelection(int selection_index, int start_offset, int end_offset) override;
  int cursorPosition() const override;
  void setCursorPosition(int position) override;
  // The widget's own texts (its name, its value) stay QAccessibleWidget's.
  using QAccessibleWidget::text;
  QString text(int start_offset, int end_offset) const override;
  QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary,
                           int* start_offset, int* end_offset) const override;
  QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundary,
                          int* start_offset, int* end_offset) const override;
  QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary,
                       int* start_offset, int* end_offset) const override;
  int characterCount() const override;
  QRect characterRect(int offset) const override;
  int offsetAtPoint(const QPoint& point) const override;
  void scrollToSubstring(int start_index, int end_index) override;
  QString attributes(int offset, int* start_offset, int* end_offset) const override;

 private:
  ListingView* view() const;
  // The piece of text of the kind `boundary` that holds `offset`.
  void Segment(std::uint64_t offset, QAccessible::TextBoundaryType boundary,
               std::uint64_t& from, std::uint64_t& to) const;
  QString SegmentText(std::uint64_t from, std::uint64_t to, int* start_offset,
                      int* end_offset) const;
};
