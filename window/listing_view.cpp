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
#include <algorithm>
#include <stdexcept>

#include "text/cp1251.h"
#include "window/listing_accessible.h"
#include "window/listing_mime_data.h"
#include "window/qt_translations.h"

namespace {

constexpr int kMarginX = 4;
constexpr int kMarginTop = 3;
// Wrapped rows kept for lines out of sight before the cache starts afresh.
constexpr std::uint64_t kMaxCachedRows = 1 << 20;

// Qt's own words for its text views' menu.
QString MenuText(const char* text, QKeySequence::StandardKey key) {
  return QtMenuText("QWidgetTextControl", text, key);
}

int CharClass(QChar c) {
  if (c == ' ' || c == '\t') return 0;
  if (c.isLetterOrNumber() || c == '_') return 1;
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
  view_->rows_.clear();
  view_->cached_rows_ = 0;
  view_->top_ = {};
  view_->caret_ = view_->anchor_ = {};
  view_->caret_at_row_end_ = false;
  view_->wanted_x_ = -1;  // the old listing's column means nothing in the new one
  view_->ScheduleSync();
  emit view_->cleared();
}

void ListingView::ViewLines::Add(std::string_view line) {
  view_->store_->Add(line);
  view_->ScheduleSync();
}

void ListingView::ViewLines::NextSharesPrefix(std::size_t length) {
  view_->store_->NextSharesPrefix(length);
}

ListingView::ListingView(QWidget* parent)
    : QAbstractScrollArea(parent), store_(std::make_shared<FrontCodedLines>()) {
  InstallListingAccessibility();
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_InputMethodEnabled, false);
  viewport()->setCursor(Qt::IBeamCursor);
  viewport()->setBackgroundRole(QPalette::Base);
  verticalScrollBar()->setSingleStep(1);
  MeasureFont();
  Sync();
}

ListingView::~ListingView() = default;

void ListingView::setLineLimit(std::uint64_t limit) {
  line_limit_ = std::min(limit, FrontCodedLines::kMaxLines);
  store_ = std::make_shared<FrontCodedLines>(line_limit_);
  lines_.Clear();
}

void ListingView::ScheduleSync() {
  if (sync_pending_) return;
  sync_pending_ = true;
  QMetaObject::invokeMethod(this, &ListingView::Sync, Qt::QueuedConnection);
  viewport()->update();
}

void ListingView::Sync() {
  sync_pending_ = false;
  caret_ = std::min(caret_, end());
  anchor_ = std::min(anchor_, end());
  const ListingPos last = LastTop();
  syncing_bar_ = true;
  verticalScrollBar()->setRange(0, static_cast<int>(last.line));
  verticalScrollBar()->setPageStep(std::max(1, FullRows()));
  syncing_bar_ = false;
  SetTop(top_);
  viewport()->update();
  if (QAccessible::isActive()) {
    QAccessibleTextUpdateEvent event(this, 0, QString(), QString());
    QAccessible::updateAccessibility(&event);
  }
}

void ListingView::MeasureFont() {
  face_ = font();
  // Rows are as wide as the sum of their characters: no kerning, and no
  // ligatures ("fi" is one narrower glyph in FreeSans), which Qt leaves out
  // once a letter spacing is set, even one of 100 %.
  face_.setKerning(false);
  face_.setLetterSpacing(QFont::PercentageSpacing, 100);
  const QFontMetricsF metrics(face_);
  for (int byte = 0; byte < 256; ++byte) {
    const char c = static_cast<char>(byte);
    std::string one(1, IsWrapSpace(c) ? ' ' : c);
    try {
      advances_[byte] = static_cast<float>(metrics.horizontalAdvance(Decode(one)));
    } catch (const std::runtime_error&) {
      // No converter: nothing will be listed, and the build says why.
      advances_[byte] = static_cast<float>(metrics.averageCharWidth());
    }
  }
  // As Qt's plain text view spaces lines: height and leading, rounded up.
  row_height_ = std::max(1, static_cast<int>(std::ceil(metrics.lineSpacing())));
  ascent_ = static_cast<int>(std::ceil(metrics.ascent()));
  rows_.clear();
  cached_rows_ = 0;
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

float ListingView::Width(const std::string& bytes, std::size_t from, std::size_t to) const {
  float width = 0;
  for (std::size_t i = from; i < to && i < bytes.size(); ++i) {
    width += advances_[static_cast<unsigned char>(bytes[i])];
  }
  return width;
}

float ListingView::WrapWidth() const {
  return std::max(8.0f, static_cast<float>(viewport()->width() - 2 * kMarginX));
}

const std::vector<std::uint64_t>& ListingView::Rows(std::uint64_t line) const {
  auto found = rows_.find(line);
  if (found != rows_.end()) return found->second;
  if (cached_rows_ > kMaxCachedRows) {
    rows_.clear();
    cached_rows_ = 0;
  }
  std::vector<std::uint64_t>& starts = rows_[line];
  WrapRows(LineBytes(line, 0, store_->LineLength(line)), advances_, WrapWidth(), starts);
  cached_rows_ += starts.size();
  return starts;
}

ListingPos ListingView::end() const {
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
  return store_->CharsBefore(at.line) + at.line + at.col;
}

std::uint64_t ListingView::OffsetCount() const {
  return lineCount() == 0 ? 0 : OffsetOf(end());
}

ListingPos ListingView::PosAtOffset(std::uint64_t offset) const {
  if (lineCount() == 0) return {};
  // The last line whose first offset is at most `offset`.
  std::uint64_t low = 0, high = lineCount() - 1;
  while (low < high) {
    const std::uint64_t mid = low + (high - low + 1) / 2;
    if (OffsetOf({mid, 0}) <= offset) {
      low = mid;
    } else {
      high = mid - 1;
    }
  }
  return {low, std::min(offset - OffsetOf({low, 0}), store_->LineLength(low))};
}

QString ListingView::TextBetween(std::uint64_t from, std::uint64_t to) const {
  to = std::min(to, OffsetCount());
  if (from >= to) return {};
  const ListingPos first = PosAtOffset(from), last = PosAtOffset(to);
  std::string bytes;
  for (std::uint64_t line = first.line; line <= last.line; ++line) {
    if (line > first.line) bytes += '\n';
    store_->CopyChars(line, line == first.line ? first.col : 0,
                      line == last.line ? last.col : store_->LineLength(line), bytes);
  }
  return Decode(bytes);
}

std::uint64_t ListingView::RowOf(ListingPos at) const {
  const auto& starts = Rows(at.line);
  std::uint64_t row =
      static_cast<std::uint64_t>(std::upper_bound(starts.begin(), starts.end(), at.col) -
                                 starts.begin()) - 1;
  if (caret_at_row_end_ && at == caret_ && row > 0 && starts[row] == at.col) --row;
  return row;
}

void ListingView::RowAround(ListingPos at, std::uint64_t& from, std::uint64_t& to) const {
  const auto& starts = Rows(at.line);
  const std::uint64_t row = RowOf(at);
  from = starts[row];
  to = row + 1 < starts.size() ? starts[row + 1] : store_->LineLength(at.line);
}

void ListingView::WordAround(ListingPos at, std::uint64_t& from, std::uint64_t& to) const {
  const std::uint64_t length = store_->LineLength(at.line);
  from = to = at.col;
  if (length == 0) return;
  // A word is looked for within a few thousand characters either side.
  const std::uint64_t reach = 4096;
  const std::uint64_t begin = at.col > reach ? at.col - reach : 0;
  const QString near = Decode(LineBytes(at.line, begin, at.col + reach));
  qsizetype i = static_cast<qsizetype>(std::min(at.col, length - 1) - begin);
  const int kind = CharClass(near[i]);
  qsizetype first = i, last = i + 1;
  while (first > 0 && CharClass(near[first - 1]) == kind) --first;
  while (last < near.size() && CharClass(near[last]) == kind) ++last;
  from = begin + first;
  to = begin + last;
}

ListingPos ListingView::MoveRows(ListingPos at, std::int64_t rows) const {
  if (lineCount() == 0) return {};
  while (rows > 0) {
    const std::uint64_t count = Rows(at.line).size();
    const std::uint64_t room = count - 1 - at.col;
    if (static_cast<std::uint64_t>(rows) <= room) {
      at.col += rows;
      return at;
    }
    if (at.line + 1 >= lineCount()) {
      at.col = count - 1;
      return at;
    }
    rows -= static_cast<std::int64_t>(room) + 1;
    at = {at.line + 1, 0};
  }
  while (rows < 0) {
    if (static_cast<std::uint64_t>(-rows) <= at.col) {
      at.col -= static_cast<std::uint64_t>(-rows);
      return at;
    }
    if (at.line == 0) return {0, 0};
    rows += static_cast<std::int64_t>(at.col) + 1;
    at = {at.line - 1, Rows(at.line - 1).size() - 1};
  }
  return at;
}

int ListingView::FullRows() const {
  return std::max(1, (viewport()->height() - kMarginTop) / row_height_);
}

ListingPos ListingView::LastTop() const {
  if (lineCount() == 0) return {};
  const ListingPos last{lineCount() - 1, Rows(lineCount() - 1).size() - 1};
  return MoveRows(last, -(FullRows() - 1));
}

void ListingView::SetTop(ListingPos top) {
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
  if (syncing_bar_) return;
  const auto line = static_cast<std::uint64_t>(verticalScrollBar()->value());
  // The bar counts lines; at its end the view shows the listing's end.
  if (verticalScrollBar()->value() == verticalScrollBar()->maximum()) {
    SetTop(LastTop());
  } else if (line != top_.line) {
    SetTop({line, 0});
  }
}

void ListingView::ScrollRows(std::int64_t rows) { SetTop(MoveRows(top_, rows)); }

void ListingView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  rows_.clear();
  cached_rows_ = 0;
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
  std::uint64_t from = 0, to = 0;
  RowAround(at, from, to);
  const std::string bytes = LineBytes(at.line, from, at.col);
  return kMarginX + Width(bytes, 0, bytes.size());
}

ListingPos ListingView::ColumnAtX(std::uint64_t line, std::uint64_t row, float x) const {
  const auto& starts = Rows(line);
  const std::uint64_t from = starts[row];
  const std::uint64_t to = row + 1 < starts.size() ? starts[row + 1] : store_->LineLength(line);
  const std::string bytes = LineBytes(line, from, to);
  float at = kMarginX;
  std::uint64_t col = from;
  for (char c : bytes) {
    const float advance = advances_[static_cast<unsigned char>(c)];
    if (x < at + advance / 2) break;
    at += advance;
    ++col;
  }
  // A wrapped row ends before the next row's first character.
  if (row + 1 < starts.size() && col == to && to > from) --col;
  return {line, col};
}

ListingPos ListingView::PosAtPoint(QPoint point) const {
  if (lineCount() == 0) return {};
  const int y = point.y() - kMarginTop;
  const std::int64_t rows = y < 0 ? -1 - (-y - 1) / row_height_ : y / row_height_;
  const ListingPos row = MoveRows(top_, rows);
  const ListingPos last{lineCount() - 1, Rows(lineCount() - 1).size() - 1};
  if (rows > 0 && row == last && MoveRows(top_, rows - 1) == last) return end();
  return ColumnAtX(row.line, row.col, static_cast<float>(point.x()));
}

QRect ListingView::CharRect(ListingPos at) const {
  if (lineCount() == 0) return {};
  const ListingPos row{at.line, RowOf(at)};
  if (row < top_) return {};
  std::int64_t index = 0;
  for (ListingPos p = top_; p < row; p = MoveRows(p, 1)) {
    if (++index > FullRows() + 1) return {};
  }
  const std::string bytes = LineBytes(at.line, at.col, at.col + 1);
  const int width = static_cast<int>(std::ceil(Width(bytes, 0, bytes.size())));
  return QRect(static_cast<int>(XOf(at)), kMarginTop + static_cast<int>(index) * row_height_,
               std::max(1, width), row_height_);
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
  const int rows = viewport()->height() / row_height_ + 2;
  ListingPos row = top_;
  for (int index = 0; index < rows; ++index) {
    const auto& starts = Rows(row.line);
    const std::uint64_t from = starts[row.col];
    const std::uint64_t to =
        row.col + 1 < starts.size() ? starts[row.col + 1] : store_->LineLength(row.line);
    const std::string bytes = LineBytes(row.line, from, to);
    QString text = Decode(bytes);
    text.replace('\t', ' ');
    const int y = kMarginTop + index * row_height_;
    painter.setPen(palette().color(QPalette::Text));
    painter.drawText(QPointF(kMarginX, y + ascent_), text);

    // The selected part of the row, and the line break when it is selected.
    const ListingPos row_from{row.line, from}, row_to{row.line, to};
    if (hasSelection() && selection_from <= row_to && selection_to >= row_from) {
      const std::uint64_t a = std::max(selection_from, row_from).col;
      const std::uint64_t b = std::min(selection_to, row_to).col;
      const bool break_selected = row.col + 1 == starts.size() && selection_to > row_to;
      if (a < b || break_selected) {
        const float x1 = kMarginX + Width(bytes, 0, a - from);
        float x2 = x1 + Width(bytes, a - from, b - from);
        if (break_selected) x2 += advances_[' '];
        painter.fillRect(QRectF(x1, y, x2 - x1, row_height_), palette().brush(QPalette::Highlight));
        painter.setPen(palette().color(QPalette::HighlightedText));
        painter.drawText(QPointF(x1, y + ascent_), text.mid(a - from, b - a));
      }
    }
    if (hasFocus() && blink_.shown() && caret_.line == row.line && RowOf(caret_) == row.col) {
      const float x = kMarginX + Width(bytes, 0, caret_.col - from);
      painter.fillRect(QRectF(x, y, 1, row_height_), palette().text());
    }
    const ListingPos next = MoveRows(row, 1);
    if (next == row) break;
    row = next;
  }
}

void ListingView::setCaret(ListingPos at, bool select) {
  at.line = std::min(at.line, lineCount() == 0 ? 0 : lineCount() - 1);
  at.col = lineCount() == 0 ? 0 : std::min(at.col, store_->LineLength(at.line));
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
  const ListingPos last_shown = MoveRows(top_, FullRows() - 1);
  if (row > last_shown) SetTop(MoveRows(row, -(FullRows() - 1)));
}

void ListingView::selectAll() {
  anchor_ = {};
  caret_at_row_end_ = false;
  setCaret(end(), true);
}

QString ListingView::selectedText() const {
  return TextBetween(OffsetOf(std::min(caret_, anchor_)), OffsetOf(std::max(caret_, anchor_)));
}

QMimeData* ListingView::createMimeDataFromSelection() const {
  const ListingPos from = std::min(caret_, anchor_), to = std::max(caret_, anchor_);
  if (OffsetOf(to) - OffsetOf(from) > kMaxCopyChars) return nullptr;
  return new ListingMimeData(store_, from, to);
}

void ListingView::copy() {
  if (!hasSelection()) return;
  QMimeData* data = createMimeDataFromSelection();
  if (data == nullptr) {
    const QLocale russian(QLocale::Russian);
    emit messageRequested(
        QString("Выделено слишком много, чтобы скопировать: символов %1, а можно не больше %2.")
            .arg(russian.toString(static_cast<qulonglong>(
                     OffsetOf(std::max(caret_, anchor_)) - OffsetOf(std::min(caret_, anchor_)))),
                 russian.toString(static_cast<qulonglong>(kMaxCopyChars))));
    return;
  }
  QApplication::clipboard()->setMimeData(data);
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
  const bool select = event->modifiers() & Qt::ShiftModifier;
  const bool control = event->modifiers() & Qt::ControlModifier;
  ListingPos at = caret_;
  bool at_row_end = false;
  bool keep_x = false;
  const std::uint64_t length = lineCount() == 0 ? 0 : store_->LineLength(caret_.line);
  switch (event->key()) {
    case Qt::Key_Left:
      if (!select && hasSelection()) {
        at = std::min(caret_, anchor_);
      } else if (at.col > 0) {
        --at.col;
      } else if (at.line > 0) {
        at = {at.line - 1, store_->LineLength(at.line - 1)};
      }
      break;
    case Qt::Key_Right:
      if (!select && hasSelection()) {
        at = std::max(caret_, anchor_);
      } else if (at.col < length) {
        ++at.col;
      } else if (at.line + 1 < lineCount()) {
        at = {at.line + 1, 0};
      }
      break;
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
      if (lineCount() == 0) break;
      const int page = std::max(1, FullRows() - 1);
      const std::int64_t by = event->key() == Qt::Key_Up       ? -1
                              : event->key() == Qt::Key_Down   ? 1
                              : event->key() == Qt::Key_PageUp ? -page
                                                               : page;
      if (wanted_x_ < 0) wanted_x_ = XOf(caret_);
      const ListingPos row{caret_.line, RowOf(caret_)};
      const ListingPos target = MoveRows(row, by);
      if (target == row) {
        // Past the first or last row: to its start or end.
        at = by < 0 ? ListingPos{} : end();
      } else {
        at = ColumnAtX(target.line, target.col, wanted_x_);
        if (event->key() == Qt::Key_PageUp || event->key() == Qt::Key_PageDown) {
          ScrollRows(by);
        }
      }
      keep_x = true;
      break;
    }
    case Qt::Key_Home:
      if (control) {
        at = {};
      } else if (lineCount() > 0) {
        std::uint64_t from = 0, to = 0;
        RowAround(caret_, from, to);
        at.col = from;
      }
      break;
    case Qt::Key_End:
      if (control) {
        at = end();
      } else if (lineCount() > 0) {
        std::uint64_t from = 0, to = 0;
        RowAround(caret_, from, to);
        at.col = to;
        at_row_end = to < length;
      }
      break;
    default:
      // Typing, Delete and Backspace change nothing: the memo is read-only.
      event->ignore();
      return;
  }
  if (!keep_x) wanted_x_ = -1;
  caret_at_row_end_ = false;
  if (at_row_end) {
    caret_ = at;  // RowOf reads the flag for the caret only
    caret_at_row_end_ = true;
  }
  setCaret(at, select);
}

void ListingView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    QAbstractScrollArea::mousePressEvent(event);
    return;
  }
  caret_at_row_end_ = false;
  wanted_x_ = -1;
  mouse_selecting_ = true;
  setCaret(PosAtPoint(event->position().toPoint()),
           event->modifiers() & Qt::ShiftModifier);
}

void ListingView::mouseMoveEvent(QMouseEvent* event) {
  if (!mouse_selecting_ || !(event->buttons() & Qt::LeftButton)) return;
  DragTo(event->position().toPoint());
}

void ListingView::DragTo(QPoint at) {
  drag_at_ = at;
  // Past the top or the bottom the view follows, a row at a time, and
  // goes on while the pointer stays there.
  const bool outside = at.y() < 0 || at.y() > viewport()->height();
  if (at.y() < 0) ScrollRows(-1);
  if (at.y() > viewport()->height()) ScrollRows(1);
  if (outside && !drag_scroll_.isActive()) {
    drag_scroll_.start(50, this);
  } else if (!outside) {
    drag_scroll_.stop();
  }
  caret_ = PosAtPoint(at);
  CaretMoved();
}

void ListingView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !mouse_selecting_) return;
  mouse_selecting_ = false;
  drag_scroll_.stop();
  // On X11 a selection is offered to middle-button pastes as well.
  QClipboard* clipboard = QApplication::clipboard();
  if (hasSelection() && clipboard->supportsSelection()) {
    if (QMimeData* data = createMimeDataFromSelection()) {
      clipboard->setMimeData(data, QClipboard::Selection);
    }
  }
}

void ListingView::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || lineCount() == 0) return;
  const ListingPos at = PosAtPoint(event->position().toPoint());
  std::uint64_t from = 0, to = 0;
  WordAround(at, from, to);
  anchor_ = {at.line, from};
  caret_ = {at.line, to};
  setCaret({at.line, to}, true);
}

void ListingView::wheelEvent(QWheelEvent* event) {
  // Touchpads and fine wheels send parts of a notch; they add up.
  wheel_rest_ += event->angleDelta().y();
  const int notches = wheel_rest_ / 120;
  wheel_rest_ %= 120;
  if (notches != 0) {
    ScrollRows(-static_cast<std::int64_t>(notches) * QApplication::wheelScrollLines());
  }
  event->accept();
}

QMenu* ListingView::createStandardContextMenu() {
  auto* menu = new QMenu(this);
  QAction* copy_action = menu->addAction(MenuText("&Copy", QKeySequence::Copy));
  copy_action->setObjectName("edit-copy");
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
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(event->globalPos());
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
  if (event->timerId() == drag_scroll_.timerId()) {
    if (mouse_selecting_ && (QApplication::mouseButtons() & Qt::LeftButton)) {
      DragTo(drag_at_);
    } else {
      drag_scroll_.stop();
    }
    return;
  }
  if (!blink_.Take(event)) {
    QAbstractScrollArea::timerEvent(event);
    return;
  }
  viewport()->update();
}
