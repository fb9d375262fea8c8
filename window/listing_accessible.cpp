/*
 * Translates between the int offsets of Qt's text interface and the view's 64-bit offsets and
 * line-and-column positions. Incoming offsets go through Unsigned and outgoing ones through
 * Clamped, with the view's PosAtOffset and OffsetOf converting in between. The textAtOffset family
 * shares Segment, which finds the bounds of the piece around an offset, and SegmentText, which
 * reports them and fetches the text. Nothing is cached here: the answers come from the view at
 * each request, and selection changes go to its caret.
 */
#include "window/listing_accessible.h"

#include <QScrollBar>
#include <algorithm>
#include <climits>

#include "window/accessible_reach.h"
#include "window/listing_view.h"

namespace {

// Offsets past 2,147,483,647 are all reported as that number instead of wrapping to negative ones.
int Clamped(std::uint64_t offset) {
  return static_cast<int>(std::min<std::uint64_t>(offset, INT_MAX));
}

std::uint64_t Unsigned(int offset) { return offset < 0 ? 0 : static_cast<std::uint64_t>(offset); }

}  // namespace

ListingAccessible::ListingAccessible(ListingView* view)
    : QAccessibleWidget(view, QAccessible::EditableText) {}

ListingView* ListingAccessible::view() const { return static_cast<ListingView*>(widget()); }

void* ListingAccessible::interface_cast(QAccessible::InterfaceType type) {
  // Cast to the interface before it becomes void*: the caller casts straight back to that type,
  // and with several bases its address can differ from this object's.
  if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
  return QAccessibleWidget::interface_cast(type);
}

// The role is EditableText, so these flags are what tell a tool that the text can be selected but
// not changed.
QAccessible::State ListingAccessible::state() const {
  QAccessible::State state = QAccessibleWidget::state();
  state.readOnly = true;
  state.multiLine = true;
  state.selectableText = true;
  state.editable = false;
  return state;
}

void ListingAccessible::selection(int selection_index, int* start_offset,
                                  int* end_offset) const {
  *start_offset = *end_offset = 0;
  // Index 0 is the one selection there is. The caret may stand before the anchor, hence the min
  // and max below.
  if (selection_index != 0 || !view()->hasSelection()) return;
  *start_offset = Clamped(view()->OffsetOf(std::min(view()->caret(), view()->anchor())));
  *end_offset = Clamped(view()->OffsetOf(std::max(view()->caret(), view()->anchor())));
}

int ListingAccessible::selectionCount() const { return view()->hasSelection() ? 1 : 0; }

void ListingAccessible::addSelection(int start_offset, int end_offset) {
  setSelection(0, start_offset, end_offset);
}

void ListingAccessible::removeSelection(int selection_index) {
  if (selection_index == 0) view()->setCaret(view()->caret());
}

void ListingAccessible::setSelection(int selection_index, int start_offset, int end_offset) {
  if (selection_index != 0) return;
  // The order matters: the first call sets the start down, and the second extends from it, leaving
  // the caret at end_offset.
  view()->setCaret(view()->PosAtOffset(Unsigned(start_offset)));
  view()->setCaret(view()->PosAtOffset(Unsigned(end_offset)), true);
}

int ListingAccessible::cursorPosition() const { return Clamped(view()->OffsetOf(view()->caret())); }

void ListingAccessible::setCursorPosition(int position) {
  view()->setCaret(view()->PosAtOffset(Unsigned(position)));
}

QString ListingAccessible::text(int start_offset, int end_offset) const {
  // Must come before Unsigned, which would turn -1 into 0 and make the range empty.
  if (end_offset < 0) end_offset = characterCount();  // "to the end", as AT-SPI asks
  const std::uint64_t from = Unsigned(start_offset);
  return view()->TextBetween(
      from, std::min(Unsigned(end_offset), from + kMaxAccessibleChars));
}

int ListingAccessible::characterCount() const { return Clamped(view()->OffsetCount()); }

// Sets [from, to) to the piece that holds `offset`; both stay 0 for an empty listing. `offset` is
// taken by value, so callers may pass their own `from` or `to` although these are reset here.
void ListingAccessible::Segment(std::uint64_t offset, QAccessible::TextBoundaryType boundary,
                                std::uint64_t& from, std::uint64_t& to) const {
  const std::uint64_t count = view()->OffsetCount();
  from = to = 0;
  if (view()->lineCount() == 0) return;
  offset = std::min(offset, count);
  const ListingPos at = view()->PosAtOffset(offset);
  // A line break counts as one offset: a first line of 3 characters has line_start 0 and line_end
  // 4. The cases that use line_end cap it at count, as the last line may have no break after it.
  const std::uint64_t line_start = view()->OffsetOf({at.line, 0});
  const std::uint64_t line_end = view()->OffsetOf({at.line + 1, 0});  // past its line break
  switch (boundary) {
    case QAccessible::CharBoundary:
      from = offset;
      to = std::min(offset + 1, count);
      return;
    case QAccessible::WordBoundary: {
      std::uint64_t a = 0, b = 0;
      view()->WordAround(at, a, b);
      from = line_start + a;
      // Reaches at least one character past `offset`, so an empty word, as at a line break, still
      // yields a piece and textAfterOffset can move on from it.
      to = std::max(line_start + b, std::min(offset + 1, count));
      if (a == b) from = offset;
      return;
    }
    case QAccessible::LineBoundary: {
      // A row as the memo shows it: what the Up and Down keys move over.
      std::uint64_t a = 0, b = 0;
      view()->RowAround(at, a, b);
      from = line_start + a;
      to = line_start + b;
      // The right side is the end of the line's characters, so the line's last row takes in the
      // break. With line_start 10 and line_end 111, a row ending at 110 is stretched to 111, while
      // one ending at 90 is left.
      if (to == view()->OffsetOf({at.line, 0}) + (line_end - line_start - 1)) to = line_end;
      to = std::min(to, count);
      return;
    }
    case QAccessible::SentenceBoundary:
    case QAccessible::ParagraphBoundary:
      from = line_start;
      to = std::min(line_end, count);
      return;
    case QAccessible::NoBoundary:
      from = 0;
      to = count;
      return;
  }
}

// The reported offsets are the whole segment's, even where the text is cut: 5,000,000 characters
// from 0 report that end with 4,194,304 characters returned.
QString ListingAccessible::SegmentText(std::uint64_t from, std::uint64_t to, int* start_offset,
                                       int* end_offset) const {
  *start_offset = Clamped(from);
  *end_offset = Clamped(to);
  return view()->TextBetween(from, std::min(to, from + kMaxAccessibleChars));
}

QString ListingAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundary,
                                        int* start_offset, int* end_offset) const {
  std::uint64_t from = 0, to = 0;
  Segment(Unsigned(offset), boundary, from, to);
  return SegmentText(from, to, start_offset, end_offset);
}

QString ListingAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary,
                                            int* start_offset, int* end_offset) const {
  std::uint64_t from = 0, to = 0;
  Segment(Unsigned(offset), boundary, from, to);
  if (from == 0) return SegmentText(0, 0, start_offset, end_offset);
  // from - 1 is the last offset of the piece before, so a second look there finds that whole
  // piece.
  Segment(from - 1, boundary, from, to);
  return SegmentText(from, to, start_offset, end_offset);
}

QString ListingAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType boundary,
                                           int* start_offset, int* end_offset) const {
  std::uint64_t from = 0, to = 0;
  Segment(Unsigned(offset), boundary, from, to);
  const std::uint64_t count = view()->OffsetCount();
  // Nothing follows the last piece: the answer is an empty text at the end.
  if (to >= count) return SegmentText(count, count, start_offset, end_offset);
  Segment(to, boundary, from, to);
  return SegmentText(from, to, start_offset, end_offset);
}

QRect ListingAccessible::characterRect(int offset) const {
  const QRect local = view()->CharRect(view()->PosAtOffset(Unsigned(offset)));
  // An empty rectangle is returned as a null one, not mapped to a place on the screen.
  if (local.isEmpty()) return {};
  return QRect(view()->viewport()->mapToGlobal(local.topLeft()), local.size());
}

int ListingAccessible::offsetAtPoint(const QPoint& point) const {
  // Positions are relative to the viewport, not to the view, whose frame would shift them.
  const QPoint local = view()->viewport()->mapFromGlobal(point);
  if (!view()->viewport()->rect().contains(local)) return -1;
  return Clamped(view()->OffsetOf(view()->PosAtPoint(local)));
}

// The end index is ignored; the line holding the start is what gets scrolled to.
void ListingAccessible::scrollToSubstring(int start_index, int) {
  view()->scrollToLine(view()->PosAtOffset(Unsigned(start_index)).line);
}

QString ListingAccessible::attributes(int offset, int* start_offset, int* end_offset) const {
  // One look for the whole text.
  static_cast<void>(offset);
  *start_offset = 0;
  *end_offset = characterCount();
  return {};
}
