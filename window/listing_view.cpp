/*
 * Shows a read-only listing of CP1251 lines and paints only the rows in sight. Lines come in
 * through ViewLines, which fills store_ and queues one Sync to fit the caret, the scroll bar and
 * screen readers to the new text. Places take three forms: a line and a column, a line and a row
 * of it (top_ keeps the row in `col`), and a flat offset that counts line breaks. Keys pass
 * through MoveTarget and setCaret, drags through DragTo, and both ways end in CaretMoved. Row
 * layout depends on the font and the viewport's width, so a change of either resets it before the
 * next Sync.
 */
#include "window/listing_view.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLocale>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QStyleHints>
#include <QTimer>
#include <algorithm>
#include <optional>
#include <stdexcept>

#include "text/cp1251.h"
#include "window/caret_move.h"
#include "window/keyboard_menu.h"
#include "window/listing_mime_data.h"
#include "window/qt_translations.h"
#include "window/word_stops.h"

namespace {

constexpr int kMarginX = 4;
constexpr int kMarginTop = 3;
// Words are looked for this far either side of a place in a line.
constexpr std::uint64_t kWordReach = 4096;
// How often a drag held above or below the memo scrolls it by a row.
constexpr int kDragScrollMs = 50;
// A mouse wheel's notch, in the eighths of a degree a wheel event counts.
constexpr int kWheelNotch = 120;

// Qt's own words for its text views' menu.
QString MenuText(const char* text, QKeySequence::StandardKey key) {
  return QtMenuText("QWidgetTextControl", text, key);
}

// The kinds of characters a double click takes a run of.
int CharClass(QChar c) {
  if (c == ' ' || c == '\t') return 0;
  if (c.isLetterOrNumber() || c == '_') return 1;
  // All other characters share one class, so a double click on "+=" takes both.
  return 2;
}

}  // namespace

void ListingView::ViewLines::Clear() {
  // The clipboard may still hold the old listing; it keeps it alive.
  if (view_->store_.use_count() > 1) {
    view_->store_ = std::make_shared<FrontCodedLines>(view_->line_limit_);
  } else {
    view_->store_->Clear();
  }
  // The rows hold a bare pointer to the store, so they must be set again when it is replaced; when
  // it was only emptied, this makes them forget the old layout.
  view_->rows_.SetLines(view_->store_.get());
  view_->top_ = {};
  view_->caret_ = view_->anchor_ = {};
  view_->caret_at_row_end_ = false;
  view_->wanted_x_ = -1;  // the old listing's column means nothing in the new one
  view_->cleared_since_told_ = true;
  view_->ScheduleSync();
  emit view_->cleared();
}

// Lines are only appended, so the rows already worked out for earlier lines stay right and need
// not be forgotten here.
void ListingView::ViewLines::Add(std::string_view line) {
  view_->store_->Add(line);
  view_->ScheduleSync();
}

void ListingView::ViewLines::NextSharesPrefix(std::size_t length) {
  view_->store_->NextSharesPrefix(length);
}

ListingView::ListingView(QWidget* parent)
    : QAbstractScrollArea(parent), store_(std::make_shared<FrontCodedLines>()) {
  // A bar that is always shown keeps the viewport's width, and with it the wrapping, from changing
  // as the listing grows.
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_InputMethodEnabled, false);
  viewport()->setCursor(Qt::IBeamCursor);
  viewport()->setBackgroundRole(QPalette::Base);
  verticalScrollBar()->setSingleStep(1);
  rows_.SetLines(store_.get());
  drag_scroll_.setObjectName("dragScroll");
  drag_scroll_.setInterval(kDragScrollMs);
  connect(&drag_scroll_, &QTimer::timeout, this, [this] {
    // Each tick repeats the drag at the last pointer position, so a pointer held still outside the
    // view goes on scrolling. The button is asked about again in case its release never reached
    // this widget.
    if (mouse_selecting_ && (QApplication::mouseButtons() & Qt::LeftButton)) {
      DragTo(drag_at_);
    } else {
      drag_scroll_.stop();
    }
  });
  // Sync counts the rows that fit, so the row height and the wrap width must be known first.
  MeasureFont();
  Sync();
}

ListingView::~ListingView() = default;

// The limit is fixed when a store is made, so a new limit needs a new store and the current
// listing is dropped. Clearing through lines_ also resets the caret, the anchor and the top row,
// which would otherwise point at lines that are gone.
void ListingView::setLineLimit(std::uint64_t limit) {
  line_limit_ = std::min(limit, FrontCodedLines::kMaxLines);
  store_ = std::make_shared<FrontCodedLines>(line_limit_);
  rows_.SetLines(store_.get());
  lines_.Clear();
}

// However many lines are added before the event loop runs again, the flag lets only one Sync be
// queued for them.
void ListingView::ScheduleSync() {
  if (sync_pending_) return;
  sync_pending_ = true;
  QMetaObject::invokeMethod(this, &ListingView::Sync, Qt::QueuedConnection);
  viewport()->update();
}

void ListingView::Sync() {
  sync_pending_ = false;
  // The listing may have become shorter, and the code below and the painting take both places to
  // lie inside it.
  caret_ = std::min(caret_, end());
  anchor_ = std::min(anchor_, end());
  const ListingPos last = LastTop();
  // Changing the range can move the bar's value, which calls scrollContentsBy; the flag makes that
  // call do nothing.
  syncing_bar_ = true;
  // The line number fits an int, because the store's line limit is the largest int.
  verticalScrollBar()->setRange(0, static_cast<int>(last.line));
  verticalScrollBar()->setPageStep(std::max(1, FullRows()));
  syncing_bar_ = false;
  SetTop(top_);
  viewport()->update();
  if (QAccessible::isActive()) TellTextChanged();
  // Kept up to date even with no screen reader active, so that one started later hears only of new
  // text. It must follow TellTextChanged, which still needs the old count.
  told_chars_ = OffsetCount();
  cleared_since_told_ = false;
}

// Reports what changed since the last Sync. With 100 characters told and 140 now, the inserted
// text is offsets 100 to 140; after a clear, 100 characters are reported removed and the new text
// is sent from offset 0. Both parts are cut at kMaxAccessibleChars.
void ListingView::TellTextChanged() {
  const std::uint64_t from = cleared_since_told_ ? 0 : told_chars_;
  const std::uint64_t count = OffsetCount();
  const QString inserted = TextBetween(from, std::min(count, from + kMaxAccessibleChars));
  // As Qt's own text views tell a removal: a space for each character.
  const QString removed(
      static_cast<qsizetype>(std::min<std::uint64_t>(cleared_since_told_ ? told_chars_ : 0,
                                                     kMaxAccessibleChars)),
      u' ');
  if (inserted.isEmpty() && removed.isEmpty()) return;
  const auto clamped = [](std::uint64_t offset) {
    return static_cast<int>(std::min<std::uint64_t>(offset, INT_MAX));
  };
  QAccessibleTextUpdateEvent event(this, clamped(from), removed, inserted);
  event.setCursorPosition(clamped(OffsetOf(caret_)));
  QAccessible::updateAccessibility(&event);
}

void ListingView::MeasureFont() {
  face_ = font();
  // Rows are as wide as the sum of their characters: no kerning, and no
  // ligatures ("fi" is one narrower glyph in FreeSans), which Qt leaves out
  // once a letter spacing is set, even one of 100 %.
  face_.setKerning(false);
  face_.setLetterSpacing(QFont::PercentageSpacing, 100);
  const QFontMetricsF metrics(face_);
  CharAdvances advances{};
  // A byte is one CP1251 character, so a table indexed by byte gives every width, and rows can be
  // laid out without decoding their text.
  for (std::size_t byte = 0; byte < advances.size(); ++byte) {
    const char c = static_cast<char>(byte);
    std::string one(1, IsWrapSpace(c) ? ' ' : c);
    try {
      advances[byte] = static_cast<float>(metrics.horizontalAdvance(Decode(one)));
    } catch (const std::runtime_error&) {
      // No converter: nothing will be listed, and the build says why.
      advances[byte] = static_cast<float>(metrics.averageCharWidth());
    }
  }
  // As Qt's plain text view spaces lines: height and leading, rounded up.
  row_height_ = std::max(1, static_cast<int>(std::ceil(metrics.lineSpacing())));
  ascent_ = static_cast<int>(std::ceil(metrics.ascent()));
  rows_.SetMetrics(advances, WrapWidth());
  top_.col = 0;  // the top line may now have fewer rows
}

std::string ListingView::LineBytes(std::uint64_t line, std::uint64_t from,
                                   std::uint64_t to) const {
  std::string bytes;
  store_->CopyChars(line, from, to, bytes);
  return bytes;
}

QString ListingView::Decode(const std::string& cp1251) const {
  const std::string utf8 = lab7::ToUtf8(cp1251);
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

float ListingView::WrapWidth() const {
  // A viewport 300 pixels wide leaves 292 for text. The lower bound keeps the width positive when
  // the viewport is narrower than its margins.
  return std::max(8.0f, static_cast<float>(viewport()->width() - 2 * kMarginX));
}

ListingPos ListingView::end() const {
  // An empty listing has its end at {0, 0}, the same place as its start, so callers that need a
  // real line must check lineCount() first.
  if (lineCount() == 0) return {};
  return {lineCount() - 1, store_->LineLength(lineCount() - 1)};
}

QString ListingView::lineText(std::uint64_t line) const {
  if (line >= lineCount()) return {};
  return Decode(LineBytes(line, 0, store_->LineLength(line)));
}

QString ListingView::toPlainText() const {
  return TextBetween(0, OffsetCount());
}

std::uint64_t ListingView::OffsetOf(ListingPos at) const {
  if (lineCount() == 0) return 0;
  // Each earlier line adds its characters and one for its break. With the lines "abc" and "de",
  // the place {1, 1} is 3 + 1 + 1 = 5.
  return store_->CharsBefore(at.line) + at.line + at.col;
}

std::uint64_t ListingView::OffsetCount() const {
  // The break after the last line is not counted: "abc" and "de" make 6, not 7.
  return lineCount() == 0 ? 0 : OffsetOf(end());
}

ListingPos ListingView::PosAtOffset(std::uint64_t offset) const {
  if (lineCount() == 0) return {};
  // The last line whose first offset is at most `offset`.
  std::uint64_t low = 0, high = lineCount() - 1;
  while (low < high) {
    // Rounded up, because `low = mid` must make progress: with low 0 and high 1, rounding down
    // would give 0 again and the loop would never end.
    const std::uint64_t mid = low + (high - low + 1) / 2;
    if (OffsetOf({mid, 0}) <= offset) {
      low = mid;
    } else {
      high = mid - 1;
    }
  }
  // The offset of a line break gives the end of its line, and an offset past the listing gives the
  // end of the last line.
  return {low, std::min(offset - OffsetOf({low, 0}), store_->LineLength(low))};
}

QString ListingView::TextBetween(std::uint64_t from, std::uint64_t to) const {
  to = std::min(to, OffsetCount());
  if (from >= to) return {};
  const ListingPos first = PosAtOffset(from), last = PosAtOffset(to);
  std::string bytes;
  // For "abc" and "de", offsets 2 to 5 run from {0, 2} to {1, 1} and give "c", a line feed and
  // "d".
  for (std::uint64_t line = first.line; line <= last.line; ++line) {
    if (line > first.line) bytes += '\n';
    store_->CopyChars(line, line == first.line ? first.col : 0,
                      line == last.line ? last.col : store_->LineLength(line), bytes);
  }
  return Decode(bytes);
}

std::uint64_t ListingView::RowOf(ListingPos at) const {
  // A column where a row wraps belongs to two rows. Only the caret can stand at the end of the
  // first; any other place counts as the start of the second.
  return rows_.RowOf(at, caret_at_row_end_ && at == caret_);
}

void ListingView::RowAround(ListingPos at, std::uint64_t& from, std::uint64_t& to) const {
  rows_.RowSpan(at.line, RowOf(at), &from, &to);
}

void ListingView::WordAround(ListingPos at, std::uint64_t& from, std::uint64_t& to) const {
  const std::uint64_t length = store_->LineLength(at.line);
  from = to = at.col;
  if (length == 0) return;
  const std::uint64_t begin = at.col > kWordReach ? at.col - kWordReach : 0;
  const QString near = Decode(LineBytes(at.line, begin, at.col + kWordReach));
  // A place after the line's last character takes the run of that last character. Using `i` both
  // as a byte and as a QString index relies on each byte decoding to one UTF-16 unit.
  qsizetype i = static_cast<qsizetype>(std::min(at.col, length - 1) - begin);
  const int kind = CharClass(near[i]);
  qsizetype first = i, last = i + 1;
  while (first > 0 && CharClass(near[first - 1]) == kind) --first;
  while (last < near.size() && CharClass(near[last]) == kind) ++last;
  // The slice's start is added back: for column 5000 the slice begins at 904, so a run starting at
  // index 4090 starts at column 4994.
  from = begin + first;
  to = begin + last;
}

int ListingView::FullRows() const {
  // Only whole rows count: a height of 103 with rows of 20 gives 5. At least one is reported, so
  // that paging and scrolling always have a row to work with.
  return std::max(1, (viewport()->height() - kMarginTop) / row_height_);
}

ListingPos ListingView::LastTop() const {
  // The highest row that still puts the listing's last row at the bottom: with 5 full rows, 4 rows
  // above the last. A listing that fits in the view gives its first row.
  return rows_.MoveRows(rows_.LastRow(), -(FullRows() - 1));
}

void ListingView::SetTop(ListingPos top) {
  // Comparing places works for rows too, since top_ is ordered by line and then by the row within
  // it.
  top_ = std::min(top, LastTop());
  if (verticalScrollBar()->value() != static_cast<int>(top_.line)) {
    syncing_bar_ = true;
    verticalScrollBar()->setValue(static_cast<int>(top_.line));
    syncing_bar_ = false;
  }
  viewport()->update();
}

void ListingView::scrollToLine(std::uint64_t line) {
  SetTop({std::min(line, lineCount() == 0 ? 0 : lineCount() - 1), 0});
}

void ListingView::scrollContentsBy(int, int) {
  // Sync and SetTop move the bar themselves. Acting on that here would put the top back to the
  // first row of its line and lose the row they had chosen.
  if (syncing_bar_) return;
  const auto line = static_cast<std::uint64_t>(verticalScrollBar()->value());
  // The bar counts lines; at its end the view shows the listing's end.
  if (verticalScrollBar()->value() == verticalScrollBar()->maximum()) {
    SetTop(LastTop());
  } else if (line != top_.line) {
    // Reached only when the bar names another line, so a top row in the middle of a wrapped line
    // stays put otherwise.
    SetTop({line, 0});
  }
}

void ListingView::ScrollRows(std::int64_t rows) { SetTop(rows_.MoveRows(top_, rows)); }

void ListingView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  rows_.SetMetrics(rows_.advances(), WrapWidth());
  // Row numbers from the old width mean nothing at the new one, so the top goes to the start of
  // its line before Sync reads it.
  top_.col = 0;
  Sync();
}

void ListingView::changeEvent(QEvent* event) {
  QAbstractScrollArea::changeEvent(event);
  if (event->type() == QEvent::FontChange) {
    MeasureFont();
    Sync();
  }
}

float ListingView::XOf(ListingPos at) const {
  return kMarginX + rows_.XOf(at.line, RowOf(at), at.col);
}

ListingPos ListingView::ColumnAtX(std::uint64_t line, std::uint64_t row, float x) const {
  return {line, rows_.ColumnAtX(line, row, x - kMarginX)};
}

ListingPos ListingView::PosAtPoint(QPoint point) const {
  if (lineCount() == 0) return {};
  const int y = point.y() - kMarginTop;
  // Division rounds towards zero, which would put points just above the first row into row 0. With
  // rows of 20, y from -20 to -1 gives -1, and -21 gives -2.
  const std::int64_t rows = y < 0 ? -1 - (-y - 1) / row_height_ : y / row_height_;
  const ListingPos row = rows_.MoveRows(top_, rows);
  const ListingPos last = rows_.LastRow();
  // MoveRows stops at the last row, so a point below the text shows as one row fewer reaching the
  // last row as well. Such a point means the listing's end, while one on the last row still gets
  // its column.
  if (rows > 0 && row == last && rows_.MoveRows(top_, rows - 1) == last) return end();
  return ColumnAtX(row.line, row.col, static_cast<float>(point.x()));
}

// Gives an empty rectangle for a place above the view or well below it. The walk down from the top
// row is cut off soon after the last row in sight, so a distant place costs no more than a near
// one.
QRect ListingView::CharRect(ListingPos at) const {
  if (lineCount() == 0) return {};
  const ListingPos row{at.line, RowOf(at)};
  if (row < top_) return {};
  std::int64_t index = 0;
  for (ListingPos p = top_; p < row; p = rows_.MoveRows(p, 1)) {
    if (++index > FullRows() + 1) return {};
  }
  const float x = XOf(at);
  const std::string bytes = LineBytes(at.line, at.col, at.col + 1);
  // Tab widths depend on the distance from the row's start, so the margin is taken off again. At
  // the end of a line there is no character, and the rectangle is one pixel wide.
  const float advance = bytes.empty() ? 0 : AdvanceAt(bytes[0], x - kMarginX, rows_.advances());
  return QRect(static_cast<int>(x), kMarginTop + static_cast<int>(index) * row_height_,
               std::max(1, static_cast<int>(std::ceil(advance))), row_height_);
}

void ListingView::DrawRowText(QPainter& painter, ListingPos row, std::uint64_t from,
                              std::uint64_t to, float y) const {
  std::uint64_t start = 0, end = 0;
  rows_.RowSpan(row.line, row.col, &start, &end);
  // Read from the row's start even when only a later part is drawn, because the tabs before that
  // part decide where it stands.
  const std::string bytes = LineBytes(row.line, start, to);
  const QString text = Decode(bytes);
  auto draw = [&](std::uint64_t a, std::uint64_t b, float x) {
    painter.drawText(QPointF(kMarginX + x, y + ascent_), text.mid(a - start, b - a));
  };
  float x = 0, run_x = 0;
  std::uint64_t run = from;  // the first column of the piece after the last tab
  for (std::uint64_t col = start; col < to; ++col) {
    const char c = bytes[col - start];
    const float advance = AdvanceAt(c, x, rows_.advances());
    if (col == from) run_x = x;
    // A tab ends the current piece and the next one starts after the tab's width, so each piece is
    // drawn at its own x. Columns 1 to 5 of "ab", a tab and "cd" are drawn as "b" and "cd".
    if (c == '\t' && col >= from) {
      if (col > run) draw(run, col, run_x);
      run = col + 1;
      run_x = x + advance;
    }
    x += advance;
  }
  if (to > run) draw(run, to, run_x);
}

void ListingView::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  painter.setFont(face_);
  if (lineCount() == 0) {
    if (hasFocus() && blink_.shown()) {
      painter.fillRect(QRect(kMarginX, kMarginTop, 1, row_height_), palette().text());
    }
    return;
  }
  const ListingPos selection_from = std::min(caret_, anchor_);
  const ListingPos selection_to = std::max(caret_, anchor_);
  // A selection that runs to the listing's end takes its last line break.
  const bool last_break_selected = hasSelection() && selection_to == end();
  // The rows in sight, the two cut by the edges included.
  const int rows = viewport()->height() / row_height_ + 2;
  ListingPos row = top_;
  for (int index = 0; index < rows; ++index) {
    std::uint64_t from = 0, to = 0;
    rows_.RowSpan(row.line, row.col, &from, &to);
    const int y = kMarginTop + index * row_height_;
    painter.setPen(palette().color(QPalette::Text));
    DrawRowText(painter, row, from, to, static_cast<float>(y));

    // The selected part of the row, and the line break when it is selected.
    const ListingPos row_from{row.line, from}, row_to{row.line, to};
    if (hasSelection() && selection_from <= row_to && selection_to >= row_from) {
      const std::uint64_t a = std::max(selection_from, row_from).col;
      const std::uint64_t b = std::min(selection_to, row_to).col;
      // Only the last row of a line is followed by a line break; where a row merely wraps there is
      // none to highlight.
      const bool last_row = row.col + 1 == rows_.Starts(row.line).size();
      // A selection that goes beyond the row covers its break. Nothing lies beyond the listing's
      // last row, so there last_break_selected decides.
      const bool break_selected =
          last_row && (selection_to > row_to || (last_break_selected && row_to == end()));
      if (a < b || break_selected) {
        const float x1 = kMarginX + rows_.XOf(row.line, row.col, a);
        float x2 = kMarginX + rows_.XOf(row.line, row.col, b);
        // The break shows as one space's width, which makes a selected empty line visible.
        if (break_selected) x2 += rows_.advances()[' '];
        painter.fillRect(QRectF(x1, y, x2 - x1, row_height_), palette().brush(QPalette::Highlight));
        painter.setPen(palette().color(QPalette::HighlightedText));
        // The highlight has just covered the text drawn above, so the selected part is drawn again
        // in its own colour.
        DrawRowText(painter, row, a, b, static_cast<float>(y));
      }
    }
    // RowOf knows which side of a wrap the caret is on, so the caret is painted in one row and not
    // in both.
    if (hasFocus() && blink_.shown() && caret_.line == row.line && RowOf(caret_) == row.col) {
      painter.fillRect(QRectF(XOf(caret_), y, 1, row_height_), palette().text());
    }
    const ListingPos next = rows_.MoveRows(row, 1);
    // MoveRows stays on the last row, so getting the same row back means that the listing has
    // ended.
    if (next == row) break;
    row = next;
  }
}

// Clamps the place, then scrolls to it. caret_at_row_end_ is left as it is and must be set by the
// caller beforehand, because finding the caret's row for the scrolling depends on it.
void ListingView::setCaret(ListingPos at, bool select) {
  at.line = std::min(at.line, lineCount() == 0 ? 0 : lineCount() - 1);
  at.col = lineCount() == 0 ? 0 : std::min(at.col, store_->LineLength(at.line));
  // Worked out before the caret moves, so that a selection that is about to vanish is reported as
  // well as one that begins or changes.
  const bool selection_was = hasSelection() || (select && at != anchor_);
  caret_ = at;
  if (!select) anchor_ = at;
  EnsureCaretVisible();
  CaretMoved();
  if (selection_was && QAccessible::isActive()) {
    const auto from = static_cast<int>(std::min<std::uint64_t>(OffsetOf(std::min(caret_, anchor_)), INT_MAX));
    const auto to = static_cast<int>(std::min<std::uint64_t>(OffsetOf(std::max(caret_, anchor_)), INT_MAX));
    QAccessibleTextSelectionEvent event(this, from, to);
    QAccessible::updateAccessibility(&event);
  }
}

void ListingView::CaretMoved() {
  blink_.Restart(hasFocus());
  viewport()->update();
  emit caretMoved(caret_);
  if (QAccessible::isActive()) {
    QAccessibleTextCursorEvent event(
        this, static_cast<int>(std::min<std::uint64_t>(OffsetOf(caret_), INT_MAX)));
    QAccessible::updateAccessibility(&event);
  }
}

void ListingView::EnsureCaretVisible() {
  if (lineCount() == 0) return;
  const ListingPos row{caret_.line, RowOf(caret_)};
  if (row < top_) {
    SetTop(row);
    return;
  }
  const ListingPos last_shown = rows_.MoveRows(top_, FullRows() - 1);
  // Scrolls no further than needed, putting the caret's row last. With 5 full rows from row 10,
  // the last one shown is 14; a caret on row 16 makes 12 the top.
  if (row > last_shown) SetTop(rows_.MoveRows(row, -(FullRows() - 1)));
}

void ListingView::selectAll() {
  // The anchor goes first, since setCaret with `select` leaves it alone and extends the selection
  // from it.
  anchor_ = {};
  caret_at_row_end_ = false;
  setCaret(end(), true);
  OfferSelection();
}

void ListingView::OfferSelection() const {
  QClipboard* clipboard = QApplication::clipboard();
  if (hasSelection() && clipboard->supportsSelection()) {
    // A selection too long to copy gives no data, and what was offered before then stays. The
    // clipboard takes ownership of the data it is given.
    if (QMimeData* data = createMimeDataFromSelection()) {
      clipboard->setMimeData(data, QClipboard::Selection);
    }
  }
}

ListingPos ListingView::NextWord(ListingPos at) const {
  // From the end of a line the next stop is the start of the following line; at the listing's end
  // the place does not change.
  if (at.col >= store_->LineLength(at.line)) {
    return at.line + 1 < lineCount() ? ListingPos{at.line + 1, 0} : at;
  }
  const QString near = Decode(LineBytes(at.line, at.col, at.col + kWordReach));
  return {at.line, at.col + static_cast<std::uint64_t>(NextWordStop(near, 0))};
}

ListingPos ListingView::PreviousWord(ListingPos at) const {
  if (at.col == 0) {
    return at.line > 0 ? ListingPos{at.line - 1, store_->LineLength(at.line - 1)} : at;
  }
  const std::uint64_t begin = at.col > kWordReach ? at.col - kWordReach : 0;
  const QString near = Decode(LineBytes(at.line, begin, at.col));
  // The slice ends at the place itself, so the search starts from its end and the stop found is
  // counted from `begin`.
  return {at.line, begin + static_cast<std::uint64_t>(PreviousWordStop(near, near.size()))};
}

QString ListingView::selectedText() const {
  return TextBetween(OffsetOf(std::min(caret_, anchor_)), OffsetOf(std::max(caret_, anchor_)));
}

std::uint64_t ListingView::CopyChars() const {
  const ListingPos from = std::min(caret_, anchor_), to = std::max(caret_, anchor_);
  // A copy that runs to the listing's end takes its last line break too.
  return OffsetOf(to) - OffsetOf(from) + (from != to && to == end() ? 1 : 0);
}

QMimeData* ListingView::createMimeDataFromSelection() const {
  if (CopyChars() > kMaxCopyChars) return nullptr;
  // The data shares store_, and that raised use count is what makes the next Clear start a new
  // store instead of emptying this one.
  return new ListingMimeData(store_, std::min(caret_, anchor_), std::max(caret_, anchor_));
}

void ListingView::copy() {
  if (!hasSelection()) return;
  QMimeData* data = createMimeDataFromSelection();
  if (data == nullptr) {
    const QLocale russian(QLocale::Russian);
    emit messageRequested(
        QString("Выделено слишком много, чтобы скопировать: символов %1, а можно не больше %2.")
            .arg(russian.toString(static_cast<qulonglong>(CopyChars())),
                 russian.toString(static_cast<qulonglong>(kMaxCopyChars))));
    return;
  }
  QApplication::clipboard()->setMimeData(data);
}

// Works out where a key takes the caret without moving it. Row and page moves still have effects:
// they may set wanted_x_, and a page move scrolls the view.
ListingView::KeyTarget ListingView::MoveTarget(const KeyMove& move) {
  KeyTarget target{caret_};
  const std::uint64_t length = lineCount() == 0 ? 0 : store_->LineLength(caret_.line);
  switch (move.move) {
    case CaretMove::kPreviousWord:
      if (lineCount() > 0) target.at = PreviousWord(caret_);
      break;
    case CaretMove::kNextWord:
      if (lineCount() > 0) target.at = NextWord(caret_);
      break;
    case CaretMove::kPreviousChar:
      // Without Shift, a move by one character only collapses the selection to its near edge.
      if (!move.select && hasSelection()) {
        target.at = std::min(caret_, anchor_);
      } else if (target.at.col > 0) {
        --target.at.col;
      } else if (target.at.line > 0) {
        target.at = {target.at.line - 1, store_->LineLength(target.at.line - 1)};
      }
      break;
    case CaretMove::kNextChar:
      if (!move.select && hasSelection()) {
        target.at = std::max(caret_, anchor_);
      } else if (target.at.col < length) {
        ++target.at.col;
      } else if (target.at.line + 1 < lineCount()) {
        target.at = {target.at.line + 1, 0};
      }
      break;
    case CaretMove::kPreviousRow:
    case CaretMove::kNextRow:
    case CaretMove::kPreviousPage:
    case CaretMove::kNextPage: {
      if (lineCount() == 0) break;
      const bool by_page =
          move.move == CaretMove::kPreviousPage || move.move == CaretMove::kNextPage;
      const bool back =
          move.move == CaretMove::kPreviousRow || move.move == CaretMove::kPreviousPage;
      // A page is one row less than the view holds, so one row stays in sight for context: 5 full
      // rows move by 4.
      const std::int64_t rows = by_page ? std::max(1, FullRows() - 1) : 1;
      target.at = RowsAway(back ? -rows : rows, by_page);
      target.keep_x = true;
      break;
    }
    case CaretMove::kStartOfText:
      target.at = {};
      break;
    case CaretMove::kEndOfText:
      target.at = end();
      break;
    case CaretMove::kStartOfLine:
      if (lineCount() > 0) {
        std::uint64_t from = 0, to = 0;
        RowAround(caret_, from, to);
        target.at.col = from;
      }
      break;
    case CaretMove::kEndOfLine:
      if (lineCount() > 0) {
        std::uint64_t from = 0, to = 0;
        RowAround(caret_, from, to);
        target.at.col = to;
        // In a line of 10 columns wrapped at 6, End on the first row gives column 6, which also
        // starts the second row. The flag keeps the caret on the first; at the line's real end no
        // flag is needed.
        target.at_row_end = to < length;
      }
      break;
  }
  return target;
}

void ListingView::keyPressEvent(QKeyEvent* event) {
  if (event == QKeySequence::Copy) {
    copy();
    return;
  }
  if (event == QKeySequence::SelectAll) {
    selectAll();
    return;
  }
  const std::optional<KeyMove> move = KeyMoveOf(*event);
  if (!move) {
    // Typing, Delete and Backspace change nothing: the memo is read-only.
    event->ignore();
    return;
  }
  const KeyTarget target = MoveTarget(*move);
  // Any move other than by rows or pages forgets the wanted x, so the next row move starts from
  // the caret's new place.
  if (!target.keep_x) wanted_x_ = -1;
  // Cleared only after MoveTarget, which needs the old flag to find the caret's row, and before
  // setCaret, which scrolls by the new one.
  caret_at_row_end_ = false;
  if (target.at_row_end) {
    caret_ = target.at;  // RowOf reads the flag for the caret only
    caret_at_row_end_ = true;
  }
  setCaret(target.at, move->select);
}

ListingPos ListingView::RowsAway(std::int64_t by, bool scroll) {
  // Kept from the first of a run of row moves, so that going through a short row and on to a long
  // one returns to the original x.
  if (wanted_x_ < 0) wanted_x_ = XOf(caret_);
  const ListingPos row{caret_.line, RowOf(caret_)};
  const ListingPos target = rows_.MoveRows(row, by);
  // Past the first or last row: to its start or end.
  if (target == row) return by < 0 ? ListingPos{} : end();
  const ListingPos at = ColumnAtX(target.line, target.col, wanted_x_);
  // The view scrolls by as many rows as the caret moves, so the caret keeps its height in the view
  // except near the listing's ends.
  if (scroll) ScrollRows(by);
  return at;
}

void ListingView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    QAbstractScrollArea::mousePressEvent(event);
    return;
  }
  caret_at_row_end_ = false;
  wanted_x_ = -1;
  const QPoint point = event->position().toPoint();
  if (triple_click_.Within(QApplication::doubleClickInterval()) &&
      (point - triple_click_at_).manhattanLength() < QApplication::startDragDistance() &&
      lineCount() > 0) {
    // A third click selects the line with its line break, as in Qt's text
    // views.
    triple_click_.Clear();
    const ListingPos at = PosAtPoint(point);
    // The first call puts both caret and anchor at the line's start; the second extends the
    // selection to the start of the next line, or to the listing's end.
    setCaret({at.line, 0});
    setCaret(at.line + 1 < lineCount() ? ListingPos{at.line + 1, 0} : end(), true);
    OfferSelection();
    return;
  }
  mouse_selecting_ = true;
  // With Shift the anchor stays, so the click extends the selection from it.
  setCaret(PosAtPoint(point), event->modifiers() & Qt::ShiftModifier);
}

void ListingView::mouseMoveEvent(QMouseEvent* event) {
  if (!mouse_selecting_ || !(event->buttons() & Qt::LeftButton)) return;
  DragTo(event->position().toPoint());
}

void ListingView::DragTo(QPoint at) {
  // Remembered for the timer, which repeats the drag when no mouse event comes.
  drag_at_ = at;
  // Past the top or the bottom the view follows, a row at a time, and
  // goes on while the pointer stays there.
  const bool outside = at.y() < 0 || at.y() > viewport()->height();
  if (at.y() < 0) ScrollRows(-1);
  if (at.y() > viewport()->height()) ScrollRows(1);
  if (outside && !drag_scroll_.isActive()) {
    drag_scroll_.start();
  } else if (!outside) {
    drag_scroll_.stop();
  }
  // Set after the scrolling, since the place under the pointer depends on the top row. setCaret is
  // bypassed because it would scroll the view once more to fit the caret.
  caret_ = PosAtPoint(at);
  CaretMoved();
}

void ListingView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !mouse_selecting_) return;
  mouse_selecting_ = false;
  drag_scroll_.stop();
  // On X11 a selection is offered to middle-button pastes as well.
  OfferSelection();
}

// Qt sends this event instead of a second press, so mouse_selecting_ stays false and moving with
// the button still down does not change the selected word.
void ListingView::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || lineCount() == 0) return;
  const ListingPos at = PosAtPoint(event->position().toPoint());
  std::uint64_t from = 0, to = 0;
  WordAround(at, from, to);
  anchor_ = {at.line, from};
  caret_ = {at.line, to};
  setCaret({at.line, to}, true);
  OfferSelection();
  // Starts the time in which another press close by counts as the third click.
  triple_click_.Set();
  triple_click_at_ = event->position().toPoint();
}

void ListingView::wheelEvent(QWheelEvent* event) {
  // Touchpads and fine wheels send parts of a notch; they add up.
  wheel_rest_ += event->angleDelta().y();
  // Three deltas of 50 add up to 150, which gives one notch and leaves 30 for later. Division and
  // remainder both keep the sign, so scrolling down works the same way.
  const int notches = wheel_rest_ / kWheelNotch;
  wheel_rest_ %= kWheelNotch;
  if (notches != 0) {
    // A positive delta means the wheel was turned away from the user, which moves the view towards
    // the start, hence the minus.
    ScrollRows(-static_cast<std::int64_t>(notches) * QApplication::wheelScrollLines());
  }
  event->accept();
}

QMenu* ListingView::createStandardContextMenu() {
  auto* menu = new QMenu(this);
  QAction* copy_action = menu->addAction(MenuText("&Copy", QKeySequence::Copy));
  copy_action->setObjectName("edit-copy");
  // Whether an entry is enabled is settled when the menu is made, so a new menu is needed for each
  // opening.
  copy_action->setEnabled(hasSelection());
  connect(copy_action, &QAction::triggered, this, &ListingView::copy);
  menu->addSeparator();
  QAction* all_action = menu->addAction(MenuText("Select All", QKeySequence::SelectAll));
  all_action->setObjectName("select-all");
  all_action->setEnabled(lineCount() > 0);
  connect(all_action, &QAction::triggered, this, &ListingView::selectAll);
  return menu;
}

void ListingView::contextMenuEvent(QContextMenuEvent* event) {
  QMenu* menu = createStandardContextMenu();
  // The menu is still open when this function returns, so it deletes itself on closing; otherwise
  // each one would remain until the view is destroyed.
  menu->setAttribute(Qt::WA_DeleteOnClose);
  PopUpContextMenu(menu, *event);
}

void ListingView::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  blink_.Restart(true);
  viewport()->update();
}

void ListingView::focusOutEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusOutEvent(event);
  blink_.Restart(false);
  viewport()->update();
}

void ListingView::timerEvent(QTimerEvent* event) {
  // Timers that are not the caret's belong to the base class and are passed on to it.
  if (!blink_.Take(event)) {
    QAbstractScrollArea::timerEvent(event);
    return;
  }
  viewport()->update();
}
