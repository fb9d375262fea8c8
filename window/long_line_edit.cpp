/*
 * Shows and edits one line of text of whatever length by laying out a stretch from first_ on that
 * fills the box, not the whole text. The text, caret, anchor and undo steps live in model_. An
 * edit goes through the model first, then Changed, which marks the layout stale, then CursorMoved,
 * which scrolls the caret into sight and tells screen readers and the input method. Painting, hit
 * testing and the caret's rectangle share one cached QTextLayout, rebuilt by Layout() when it is
 * stale or first_ has moved. Scrolling has two parts: first_ in characters and shift_ in pixels
 * within the laid-out stretch.
 */
#include "window/long_line_edit.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <cmath>
#include <optional>

#include "window/accessible_reach.h"
#include "window/caret_move.h"
#include "window/keyboard_menu.h"
#include "window/qt_translations.h"
#include "window/tab_stops.h"

namespace {

// The characters measured at a time on the way to a tab stop.
constexpr qsizetype kMeasuredPiece = 65536;
// Wide enough for the laid-out characters of any box, and within what
// QTextLayout's fixed-point widths hold.
constexpr qreal kLayoutWidth = 1 << 22;
// QLineEdit's own margins inside the frame.
constexpr int kHorizontalMargin = 2;
constexpr int kVerticalMargin = 1;
// How far past cursorRect()'s sides QTextLayout::drawCursor may paint (its
// direction mark reaches two pixels from the caret), with room to spare.
constexpr int kCaretMarkReach = 4;

// Qt's own words for its line edit's menu.
QString MenuText(const char* text, QKeySequence::StandardKey key) {
  return QtMenuText("QLineEdit", text, key);
}

// A one-line box shows line breaks and their kin as spaces.
void ShowBreaksAsSpaces(QString& text) {
  // Swaps one character for one, so the length stays and a position in the layout plus first_ is
  // still a position in the text.
  for (QChar& c : text) {
    if (c == QChar::LineFeed || c == QChar::CarriageReturn || c == QChar::LineSeparator ||
        c == QChar::ParagraphSeparator || c == QChar::ObjectReplacementCharacter) {
      c = QChar::Space;
    }
  }
}

}  // namespace

LongLineEdit::LongLineEdit(QWidget* parent) : QWidget(parent) {
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_InputMethodEnabled);
  // Held keys may arrive as one event with several characters, which is why keyPressEvent inserts
  // the event's whole text.
  setAttribute(Qt::WA_KeyCompression);
  setAttribute(Qt::WA_MacShowFocusRect);
  setCursor(Qt::IBeamCursor);
  setBackgroundRole(QPalette::Base);
  setForegroundRole(QPalette::Text);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  // The same layout is drawn at each blink and asked for caret positions in between, so its
  // shaping is kept instead of being redone.
  layout_.setCacheEnabled(true);
}

LongLineEdit::~LongLineEdit() = default;

// The old text is kept before the model replaces it, since the screen reader's event carries both.
// The direction is settled before Relayout and first_ is reset before the caret is looked for,
// because the layout is built from both.
void LongLineEdit::setText(const QString& text) {
  const QString old = model_.text();
  model_.SetText(text);
  FollowDirection();
  first_ = 0;
  Relayout();
  EnsureCursorVisible();
  if (QAccessible::isActive()) {
    QAccessibleTextUpdateEvent event(this, 0, old.left(kMaxAccessibleChars),
                                     model_.text().left(kMaxAccessibleChars));
    QAccessible::updateAccessibility(&event);
  }
}

// Unlike setText(QString()), this is an ordinary edit through Replace; on an empty text del()
// finds nothing to take and nothing happens.
void LongLineEdit::clear() {
  selectAll();
  del();
}

void LongLineEdit::setCursorPosition(qsizetype position) { MoveCursor(position, false); }

// Whether there was a selection has to be read before the model changes: CursorMoved needs it to
// report one that has just gone.
void LongLineEdit::setSelection(qsizetype start, qsizetype length) {
  const bool had_selection = hasSelectedText();
  model_.SetSelection(start, length);
  CursorMoved(had_selection);
}

void LongLineEdit::selectAll() { setSelection(0, text().size()); }

void LongLineEdit::deselect() { MoveCursor(cursorPosition(), false); }

void LongLineEdit::insert(const QString& text) {
  Replace(selectionStart(), selectionEnd() - selectionStart(), text, false);
}

// Without a selection it takes the character after the caret, as long as the model's NextChar says
// it is; at the text's end neither branch runs.
void LongLineEdit::del() {
  if (hasSelectedText()) {
    Replace(selectionStart(), selectionEnd() - selectionStart(), QString(), false);
  } else if (cursorPosition() < text().size()) {
    Replace(cursorPosition(), model_.NextChar(cursorPosition()) - cursorPosition(), QString(),
            false);
  }
}

void LongLineEdit::cut() {
  if (!hasSelectedText()) return;
  copy();
  del();
}

void LongLineEdit::copy() const {
  if (hasSelectedText()) QApplication::clipboard()->setText(selectedText());
}

// An empty clipboard still goes through insert when something is selected, which removes the
// selection; with nothing selected there is nothing to do.
void LongLineEdit::paste() {
  const QString pasted = QApplication::clipboard()->text(QClipboard::Clipboard);
  if (!pasted.isEmpty() || hasSelectedText()) insert(pasted);
}

// The model describes what it took out and put in through `change`, so undo and redo are announced
// like any other edit. With no step left it returns false, and neither the layout nor the caret is
// touched.
void LongLineEdit::undo() {
  const bool had_selection = hasSelectedText();
  LineEditModel::Change change;
  if (!model_.Undo(&change)) return;
  Changed(change);
  CursorMoved(had_selection);
}

void LongLineEdit::redo() {
  const bool had_selection = hasSelectedText();
  LineEditModel::Change change;
  if (!model_.Redo(&change)) return;
  Changed(change);
  CursorMoved(had_selection);
}

// The common path of typing, pasting, deleting and input method commits. When the model reports no
// change, no event is sent and the layout stays valid.
void LongLineEdit::Replace(qsizetype at, qsizetype length, const QString& with, bool typing) {
  const bool had_selection = hasSelectedText();
  LineEditModel::Change change;
  if (!model_.Replace(at, length, with, typing, &change)) return;
  Changed(change);
  CursorMoved(had_selection);
}

// Removal is announced before insertion, so a replacement reaches screen readers as two steps at
// the same place. Callers must follow with CursorMoved: this only marks the layout stale and does
// not bring the caret into sight.
void LongLineEdit::Changed(const LineEditModel::Change& change) {
  if (QAccessible::isActive() && !change.removed.isEmpty()) {
    QAccessibleTextRemoveEvent event(this, static_cast<int>(change.at),
                                     change.removed.left(kMaxAccessibleChars));
    QAccessible::updateAccessibility(&event);
  }
  // The text may have shrunk to before the first character shown: with first_ at 500 and 120
  // characters left, first_ becomes 120, and EnsureCursorVisible then pulls it back until the box
  // is filled.
  if (first_ > text().size()) first_ = text().size();
  FollowDirection();
  Relayout();
  if (QAccessible::isActive() && !change.inserted.isEmpty()) {
    QAccessibleTextInsertEvent event(this, static_cast<int>(change.at),
                                     change.inserted.left(kMaxAccessibleChars));
    QAccessible::updateAccessibility(&event);
  }
}

void LongLineEdit::MoveCursor(qsizetype to, bool select) {
  const bool had_selection = hasSelectedText();
  model_.MoveCursor(to, select);
  CursorMoved(had_selection);
}

// Runs after the model has its new caret, since all it does reads from there. `had_selection` is
// the state before the change, so that losing a selection is told as well as gaining or altering
// one.
void LongLineEdit::CursorMoved(bool had_selection) {
  EnsureCursorVisible();
  blink_.Restart(hasFocus());
  update();
  NotifyCursor();
  if ((had_selection || hasSelectedText()) && QAccessible::isActive()) {
    QAccessibleTextSelectionEvent event(this, static_cast<int>(selectionStart()),
                                        static_cast<int>(selectionEnd()));
    QAccessible::updateAccessibility(&event);
  }
}

void LongLineEdit::NotifyCursor() {
  if (QAccessible::isActive()) {
    QAccessibleTextCursorEvent event(this, static_cast<int>(cursorPosition()));
    QAccessible::updateAccessibility(&event);
  }
  // The input method serves the widget with the focus, so a box without it has nothing to report.
  if (hasFocus()) QGuiApplication::inputMethod()->update(Qt::ImQueryInput);
}

// Painting, TextRect and sizeHint all take their frame from here, so the text area matches the
// frame that is drawn.
void LongLineEdit::InitPanel(QStyleOptionFrame* panel) const {
  panel->initFrom(this);
  panel->rect = contentsRect();
  panel->lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, panel, this);
  panel->midLineWidth = 0;
  panel->state |= QStyle::State_Sunken;
  panel->features = QStyleOptionFrame::None;
}

// The style's contents less the margins: contents of 200 by 20 pixels leave 196 by 18 for the
// text.
QRect LongLineEdit::TextRect() const {
  QStyleOptionFrame panel;
  InitPanel(&panel);
  return style()
      ->subElementRect(QStyle::SE_LineEditContents, &panel, this)
      .adjusted(kHorizontalMargin, kVerticalMargin, -kHorizontalMargin, -kVerticalMargin);
}

QSize LongLineEdit::sizeHint() const {
  const QFontMetrics metrics(font());
  QStyleOptionFrame panel;
  InitPanel(&panel);
  // Room for seventeen letters x: with an x 7 pixels wide and a font 15 high, 17 * 7 + 4 = 123 by
  // 15 + 2 = 17, to which the style adds its frame.
  const QSize contents(metrics.horizontalAdvance(QLatin1Char('x')) * 17 + 2 * kHorizontalMargin,
                       metrics.height() + 2 * kVerticalMargin);
  return style()->sizeFromContents(QStyle::CT_LineEdit, &panel, contents, this);
}

void LongLineEdit::FollowDirection() {
  // From the first letter that has one, as QLineEdit does; an empty box
  // takes the keyboard's.
  right_to_left_ = text().isEmpty()
                       ? QGuiApplication::inputMethod()->inputDirection() == Qt::RightToLeft
                       : text().isRightToLeft();
}

// Only marks things stale; the work waits for the next Layout(), so several changes in a row cost
// one layout. The tab phase goes too, because the widths before first_ may have changed. Scrolling
// alone needs no call, as Layout() compares layout_first_ with first_.
void LongLineEdit::Relayout() {
  layout_valid_ = false;
  tab_phase_at_ = -1;
  update();
}

void LongLineEdit::Layout() const {
  if (layout_valid_ && layout_first_ == first_) return;
  // As many characters as the box has pixels, which fill it unless many are
  // as narrow as marks or zero-width spaces: then twice as many, and so on.
  const qreal needed = TextRect().width() + shift_;
  // A box 300 pixels wide starts with 308 characters; if they come out too narrow, 616 are tried,
  // then 1232. The doubling ends at the latest when the text does, for LayOutShown then returns
  // true.
  qsizetype room = std::max(16, TextRect().width()) + 8;
  while (!LayOutShown(room, needed)) room *= 2;
  layout_first_ = first_;
  layout_valid_ = true;
}

// Lays out up to `room` characters from first_ and returns whether that is enough: either the text
// ended or the line is wider than `needed`.
bool LongLineEdit::LayOutShown(qsizetype room, qreal needed) const {
  qsizetype end = std::min(text().size(), first_ + room);
  // A cut between the two halves of a surrogate pair would show a broken character, so the second
  // half is taken along.
  if (end < text().size() && text()[end].isLowSurrogate()) ++end;
  QString shown = text().mid(first_, end - first_);
  ShowBreaksAsSpaces(shown);
  layout_.clearLayout();
  layout_.setText(shown);
  layout_.setFont(font());
  QTextOption option;
  option.setWrapMode(QTextOption::NoWrap);
  // The whole text's direction, as QLineEdit takes it, and the laid-out
  // characters from x = 0 whichever it is.
  option.setTextDirection(right_to_left_ ? Qt::RightToLeft : Qt::LeftToRight);
  // Without AlignAbsolute, Qt mirrors AlignLeft in a right-to-left text, and the characters would
  // land at the far end of a line kLayoutWidth wide.
  option.setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
  if (shown.contains(QChar::Tabulation)) {
    // The stops where they fall in the whole line, not from the first
    // character in sight.
    const qreal phase = TabPhase();
    // An upper bound on the line's width, counting each character as the widest glyph or a whole
    // tab, so the stops reach past the last tab that could be laid out.
    const qreal reach =
        shown.size() * std::max<qreal>(QFontMetricsF(font()).maxWidth(), kTabStopDistance) + phase;
    QList<qreal> stops;
    // The layout's x = 0 lies `phase` past a stop, so the first stop comes that much sooner: with
    // stops 80 apart and a phase of 30 they fall at 50, 130, 210.
    for (qreal stop = kTabStopDistance - phase; stop <= reach; stop += kTabStopDistance) {
      stops << stop;
    }
    option.setTabArray(stops);
  }
  layout_.setTextOption(option);
  if (!preedit_.isEmpty() && cursorPosition() >= first_ && cursorPosition() <= end) {
    // The text being composed is not in the model; the layout slips it in at the caret, counted
    // from first_. If the caret is outside the laid-out stretch, the area is emptied, since the
    // layout object is reused.
    layout_.setPreeditArea(static_cast<int>(cursorPosition() - first_), preedit_);
  } else {
    layout_.setPreeditArea(-1, QString());
  }
  layout_.beginLayout();
  QTextLine line = layout_.createLine();
  line.setLineWidth(kLayoutWidth);
  layout_.endLayout();
  return end == text().size() || line.naturalTextWidth() > needed;
}

// How far past a tab stop the character at first_ begins, from 0 up to kTabStopDistance. The
// result is kept for tab_phase_at_, so scrolling towards the end measures only the characters
// passed. It starts afresh when first_ has gone back before that place or a tab now lies between
// the two.
qreal LongLineEdit::TabPhase() const {
  // first_ = 0 is handled apart because lastIndexOf takes a start of -1 as the last character and
  // would search the whole text.
  const qsizetype last_tab = first_ > 0 ? text().lastIndexOf(QChar::Tabulation, first_ - 1) : -1;
  if (tab_phase_at_ < 0 || tab_phase_at_ > first_ || last_tab >= tab_phase_at_) {
    // Afresh from the last tab before the first character in sight.
    tab_phase_at_ = last_tab + 1;
    // The character after a tab stands on a stop, and so does the text's first character, where
    // last_tab is -1.
    tab_phase_ = 0;
  }
  // Measured a piece at a time, so a long stretch without tabs never lays
  // out at once.
  const QFontMetricsF metrics(font());
  // 150000 characters are measured as 65536, 65536 and 18928. Taking the remainder after each
  // piece gives the same phase as taking it once from the sum, and keeps the number small.
  while (tab_phase_at_ < first_) {
    const qsizetype piece = std::min<qsizetype>(first_ - tab_phase_at_, kMeasuredPiece);
    QString part = text().mid(tab_phase_at_, piece);
    ShowBreaksAsSpaces(part);
    tab_phase_ = std::fmod(tab_phase_ + metrics.horizontalAdvance(part), kTabStopDistance);
    tab_phase_at_ += piece;
  }
  return tab_phase_;
}

// Walks back from `end` while the characters still fit and returns where the stretch begins, so
// the cost depends on the box and not on the text's length. With 100 pixels and characters 30
// wide, three fit and the result is three characters before `end`. Widths are taken one character
// at a time, without kerning between neighbours.
qsizetype LongLineEdit::StartShowing(qsizetype end) const {
  const QFontMetricsF metrics(font());
  const qreal width = TextRect().width() - 1;  // the caret's own pixel
  qreal used = 0;
  qsizetype at = end;
  while (at > 0) {
    const qsizetype before = model_.PreviousChar(at);
    const qreal advance = metrics.horizontalAdvance(text().mid(before, at - before));
    if (used + advance > width) break;
    used += advance;
    at = before;
  }
  return at;
}

// Moves first_ as little as the caret needs: to the caret itself when it is before the first
// character shown, or so far that it stands at the end's edge when it is past it. Then shift_
// settles what is left within the laid-out stretch. Call it after the model, the direction and the
// composed text are up to date.
void LongLineEdit::EnsureCursorVisible() {
  const qsizetype shown_from = first_;
  const qsizetype preedit_end = cursorPosition();
  if (preedit_end < first_) {
    first_ = preedit_end;
  } else {
    Layout();
    const QTextLine line = layout_.lineAt(0);
    const int relative = static_cast<int>(cursorPosition() - first_) +
                         (preedit_.isEmpty() ? 0 : preedit_cursor_);
    // The length is tested first, so the layout is asked only about a caret that it holds.
    if (cursorPosition() - first_ > layout_.text().size() ||
        FromStartEdge(line.cursorToX(relative)) > TextRect().width() - 1) {
      first_ = StartShowing(cursorPosition());
    }
  }
  // No empty room at the end's side while text lies hidden at the start's.
  if (first_ > 0) first_ = std::min(first_, StartShowing(text().size()));
  // first_ may have moved since the last layout, and the x below must come from the stretch now
  // shown; if it has not moved, this returns at once.
  Layout();
  // A run against the text's direction draws its first characters at its
  // far end, which may lie past the box while the caret is among them: the
  // laid-out characters then scroll sideways until the caret shows.
  if (first_ != shown_from) shift_ = 0;
  const QTextLine line = layout_.lineAt(0);
  const qreal width = TextRect().width() - 1;
  const qreal x = FromStartEdge(line.cursorToX(static_cast<int>(cursorPosition() - first_) +
                                               (preedit_.isEmpty() ? 0 : preedit_cursor_)));
  // With 199 pixels of width, a caret at x = 230 gives a shift of 31; if it then goes to x = 10,
  // the shift drops to 10.
  if (x - shift_ > width) shift_ = x - width;
  if (x < shift_) shift_ = x;
  shift_ = std::clamp<qreal>(shift_, 0, std::max<qreal>(0, line.naturalTextWidth() - width));
}

qreal LongLineEdit::FromStartEdge(qreal x) const {
  return right_to_left_ ? layout_.lineAt(0).naturalTextWidth() - x : x;
}

qreal LongLineEdit::OriginX() const {
  Layout();
  const QRect area = TextRect();
  // The first character in sight at the box's left edge, or at its right
  // edge (less the caret's pixel) for a right-to-left text.
  if (!right_to_left_) return area.x() - shift_;
  // QRect::right() is the last pixel inside the area, which leaves the one for the caret. The
  // shift is added here, because a right-to-left text scrolls the other way.
  return area.right() - layout_.lineAt(0).naturalTextWidth() + shift_;
}

qreal LongLineEdit::TextTop() const {
  const QRect area = TextRect();
  // Centres the row, an odd pixel going above it: an area 18 high and a font 15 high give (3 + 1)
  // / 2 = 2.
  return area.y() + (area.height() - QFontMetrics(font()).height() + 1) / 2;
}

// Maps a viewport x to a place in the text, undoing the origin used for painting. The clamp keeps
// the result inside the text, since composed text gives the layout more positions than the text
// has.
qsizetype LongLineEdit::PositionAtX(int x) const {
  Layout();
  const QTextLine line = layout_.lineAt(0);
  const int relative = line.xToCursor(x - OriginX());
  return std::clamp<qsizetype>(first_ + relative, 0, text().size());
}

QRect LongLineEdit::cursorRect() const {
  Layout();
  const QTextLine line = layout_.lineAt(0);
  // A caret before the first character shown is placed at that character instead of at a negative
  // position. While text is being composed, the caret stands preedit_cursor_ characters into it.
  const int relative = static_cast<int>(std::max<qsizetype>(0, cursorPosition() - first_)) +
                       (preedit_.isEmpty() ? 0 : preedit_cursor_);
  const int x = static_cast<int>(OriginX() + line.cursorToX(relative));
  const int width = style()->pixelMetric(QStyle::PM_TextCursorWidth, nullptr, this);
  // A pixel to spare on both sides: a caret one pixel wide at x = 50 gives a rectangle from 49,
  // three wide. The context menu, the input method and the blinking repaint all use it.
  return QRect(x - 1, static_cast<int>(TextTop()), width + 2, QFontMetrics(font()).height());
}

void LongLineEdit::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QStyleOptionFrame panel;
  InitPanel(&panel);
  style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, this);
  const QRect area = TextRect();
  // Set after the panel is drawn, else the frame would be cut away; it keeps characters laid out
  // past the box from being painted over the frame.
  painter.setClipRect(area);
  Layout();
  painter.setPen(palette().color(QPalette::Text));
  QList<QTextLayout::FormatRange> selections;
  const qsizetype shown_end = first_ + layout_.text().size();
  if (hasSelectedText() && selectionEnd() > first_ && selectionStart() < shown_end) {
    QTextLayout::FormatRange range;
    // The selection is cut to the laid-out stretch and counted from first_: with first_ at 100, a
    // selection from 90 to 130 becomes start 0, length 30.
    range.start = static_cast<int>(std::max(selectionStart(), first_) - first_);
    range.length = static_cast<int>(std::min(selectionEnd(), shown_end) - first_) - range.start;
    const QPalette::ColorGroup group = hasFocus() ? QPalette::Active : QPalette::Inactive;
    range.format.setBackground(palette().brush(group, QPalette::Highlight));
    range.format.setForeground(palette().brush(group, QPalette::HighlightedText));
    selections << range;
  }
  const QPointF origin(OriginX(), TextTop());
  layout_.draw(&painter, origin, selections);
  if (hasFocus() && blink_.shown() && cursorPosition() >= first_ && cursorPosition() <= shown_end) {
    const int relative = static_cast<int>(cursorPosition() - first_) +
                         (preedit_.isEmpty() ? 0 : preedit_cursor_);
    layout_.drawCursor(&painter, origin, relative,
                       style()->pixelMetric(QStyle::PM_TextCursorWidth, nullptr, this));
  }
}

bool LongLineEdit::event(QEvent* event) {
  // Shortcuts of the window give way to the box's own keys.
  if (event->type() == QEvent::ShortcutOverride) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key == QKeySequence::Copy || key == QKeySequence::Paste || key == QKeySequence::Cut ||
        key == QKeySequence::Undo || key == QKeySequence::Redo ||
        key == QKeySequence::SelectAll ||
        (!key->text().isEmpty() && key->text().at(0).isPrint() &&
         !(key->modifiers() & Qt::ControlModifier))) {
      // Accepting the override makes Qt deliver the key as an ordinary key press, which
      // keyPressEvent handles, instead of firing a window shortcut with the same keys.
      event->accept();
      return true;
    }
  }
  return QWidget::event(event);
}

void LongLineEdit::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier) {
    // The desktop's other key for the context menu, which opens at the caret.
    const QPoint at = cursorRect().bottomLeft();
    QContextMenuEvent menu(QContextMenuEvent::Keyboard, at, mapToGlobal(at));
    contextMenuEvent(&menu);
    return;
  }
  // Moves are tried before the editing keys. When the model has no target for a move, the key goes
  // on to the tests below.
  if (const std::optional<KeyMove> move = KeyMoveOf(*event)) {
    if (const std::optional<qsizetype> to = model_.MoveTarget(*move, right_to_left_)) {
      MoveCursor(*to, move->select);
      OfferSelection();
      return;
    }
  }
  if (event == QKeySequence::Undo) {
    undo();
  } else if (event == QKeySequence::Redo) {
    redo();
  } else if (event == QKeySequence::SelectAll) {
    selectAll();
  } else if (event == QKeySequence::Copy) {
    copy();
  } else if (event == QKeySequence::Paste) {
    paste();
  } else if (event == QKeySequence::Cut) {
    cut();
  } else if (event == QKeySequence::DeleteEndOfWord) {
    // At the text's start or end there is no word to take: nothing goes.
    if (!hasSelectedText()) model_.SetAnchor(model_.NextWord(cursorPosition()));
    // Tested again because del() without a selection takes the character after the caret. The word
    // to delete is marked by moving the anchor, so the caret and anchor coincide when there was no
    // word.
    if (hasSelectedText()) del();
  } else if (event == QKeySequence::DeleteStartOfWord) {
    if (!hasSelectedText()) model_.SetAnchor(model_.PreviousWord(cursorPosition()));
    if (hasSelectedText()) del();
  } else if (event == QKeySequence::Delete) {
    del();
  } else if (event->key() == Qt::Key_Backspace && !(event->modifiers() & ~Qt::ShiftModifier)) {
    if (!hasSelectedText()) model_.SetAnchor(model_.PreviousChar(cursorPosition()));
    del();
  } else if (!event->text().isEmpty() &&
             (event->text().at(0).isPrint() || event->text().at(0).isHighSurrogate()) &&
             !(event->modifiers() & Qt::ControlModifier)) {
    // Takes the event's whole text, and counts as typing only when no selection is replaced. The
    // test above asks for a high surrogate separately, as half of a pair is not printable by
    // itself.
    Replace(selectionStart(), selectionEnd() - selectionStart(), event->text(),
            !hasSelectedText());
  } else {
    // Enter among them: the box builds nothing, the window handles no keys.
    event->ignore();
    return;
  }
  OfferSelection();
}

// With nothing selected, the earlier offer stays as it was, so merely dropping a selection does
// not take it from the middle-button paste.
void LongLineEdit::OfferSelection() const {
  QClipboard* clipboard = QApplication::clipboard();
  if (hasSelectedText() && clipboard->supportsSelection()) {
    clipboard->setText(selectedText(), QClipboard::Selection);
  }
}

void LongLineEdit::EndComposition() {
  if (preedit_.isEmpty()) return;
  // The input method commits what it has, if it will; the rest is dropped.
  QGuiApplication::inputMethod()->commit();
  // commit() may call inputMethodEvent before it returns, which puts the text in and clears
  // preedit_; only what is still there has to be dropped here.
  if (preedit_.isEmpty()) return;
  preedit_.clear();
  preedit_cursor_ = 0;
  Relayout();
}

void LongLineEdit::mousePressEvent(QMouseEvent* event) {
  EndComposition();  // else it would follow the caret to where the click puts it
  // Taken after the composition has ended, since the composed text shifts the characters behind
  // it.
  const qsizetype at = PositionAtX(event->position().toPoint().x());
  if (event->button() == Qt::LeftButton &&
      triple_click_.Within(QApplication::doubleClickInterval())) {
    // A third click selects the whole line, as in any one-line box.
    triple_click_.Clear();
    // mouse_selecting_ stays false here, so moving the mouse with the button still down does not
    // shrink the selection again.
    selectAll();
    return;
  }
  if (event->button() == Qt::LeftButton) {
    mouse_selecting_ = true;
    MoveCursor(at, event->modifiers() & Qt::ShiftModifier);
  } else if (event->button() == Qt::MiddleButton &&
             QApplication::clipboard()->supportsSelection()) {
    // X11's middle-button paste of the selection.
    MoveCursor(at, false);
    // The click has already moved the caret and dropped the box's own selection, but the clipboard
    // keeps what was offered, so text selected here can be pasted elsewhere in the same box.
    const QString pasted = QApplication::clipboard()->text(QClipboard::Selection);
    if (!pasted.isEmpty()) insert(pasted);
  }
}

void LongLineEdit::mouseMoveEvent(QMouseEvent* event) {
  if (!mouse_selecting_ || !(event->buttons() & Qt::LeftButton)) return;
  const int x = event->position().toPoint().x();
  const QRect area = TextRect();
  // Past either side the text follows, a few characters a move, never
  // stopping inside one.
  const bool before_start = right_to_left_ ? x > area.right() : x < area.left();
  const bool past_end = right_to_left_ ? x < area.left() : x > area.right();
  if (before_start) {
    // With first_ at 100 and the caret after it, the target is four characters before 100; moving
    // the caret there makes EnsureCursorVisible scroll the text after it. If the caret is already
    // further back, the steps count from it.
    qsizetype to = std::min(cursorPosition(), first_);
    for (int i = 0; i < 4; ++i) to = model_.PreviousChar(to);
    MoveCursor(to, true);
  } else if (past_end) {
    // Starts from the character at the box's end edge and goes four further, so the caret leaves
    // the visible part and the text scrolls with it.
    qsizetype to = PositionAtX(right_to_left_ ? area.left() : area.right());
    for (int i = 0; i < 4; ++i) to = model_.NextChar(to);
    MoveCursor(to, true);
  } else {
    MoveCursor(PositionAtX(x), true);
  }
}

void LongLineEdit::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  mouse_selecting_ = false;
  // Offered once the button is released and not at each step of a drag, which would copy the
  // selected text over and over.
  OfferSelection();
}

void LongLineEdit::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || text().isEmpty()) return;
  qsizetype from = 0, to = 0;
  model_.PieceAround(QTextBoundaryFinder::Word, PositionAtX(event->position().toPoint().x()),
                     &from, &to);
  setSelection(from, to - from);
  // The next left press looks at this mark and, if it comes within the double-click time, selects
  // the whole line.
  triple_click_.Set();
}

QMenu* LongLineEdit::createStandardContextMenu() {
  auto* menu = new QMenu(this);
  menu->setObjectName("qt_edit_menu");
  // Serves the entries with a standard key and a non-const slot. Copy is added by hand because
  // copy() is const and does not fit the slot's type, and Delete because it has no key to show.
  auto add = [&](const char* text, QKeySequence::StandardKey key, const char* name, bool enabled,
                 void (LongLineEdit::*slot)()) {
    QAction* action = menu->addAction(MenuText(text, key));
    action->setObjectName(name);
    action->setEnabled(enabled);
    connect(action, &QAction::triggered, this, slot);
  };
  const bool can_paste = !QApplication::clipboard()->text().isEmpty();
  add("&Undo", QKeySequence::Undo, "edit-undo", isUndoAvailable(), &LongLineEdit::undo);
  add("&Redo", QKeySequence::Redo, "edit-redo", isRedoAvailable(), &LongLineEdit::redo);
  menu->addSeparator();
  add("Cu&t", QKeySequence::Cut, "edit-cut", hasSelectedText(), &LongLineEdit::cut);
  QAction* copy_action = menu->addAction(MenuText("&Copy", QKeySequence::Copy));
  copy_action->setObjectName("edit-copy");
  copy_action->setEnabled(hasSelectedText());
  connect(copy_action, &QAction::triggered, this, &LongLineEdit::copy);
  add("&Paste", QKeySequence::Paste, "edit-paste", can_paste, &LongLineEdit::paste);
  QAction* delete_action = menu->addAction(QCoreApplication::translate("QLineEdit", "Delete"));
  delete_action->setObjectName("edit-delete");
  delete_action->setEnabled(hasSelectedText());
  connect(delete_action, &QAction::triggered, this, &LongLineEdit::del);
  menu->addSeparator();
  // Greyed out when the text is empty or already selected from end to end.
  add("Select All", QKeySequence::SelectAll, "select-all",
      !text().isEmpty() && selectionEnd() - selectionStart() < text().size(),
      &LongLineEdit::selectAll);
  return menu;
}

void LongLineEdit::contextMenuEvent(QContextMenuEvent* event) {
  QMenu* menu = createStandardContextMenu();
  // The menu is a child of the box, so without this each one opened would stay until the box
  // itself goes.
  menu->setAttribute(Qt::WA_DeleteOnClose);
  PopUpContextMenu(menu, *event);
}

void LongLineEdit::inputMethodEvent(QInputMethodEvent* event) {
  // Three cases change the text itself: a commit, a request to replace text near the caret, and a
  // composition begun over a selection, which is removed by a Replace with an empty commit string.
  // Otherwise only the composed text on show changes.
  if (!event->commitString().isEmpty() || event->replacementLength() > 0 ||
      (hasSelectedText() && !event->preeditString().isEmpty())) {
    qsizetype at = selectionStart(), length = selectionEnd() - selectionStart();
    if (event->replacementLength() > 0 || event->replacementStart() != 0) {
      // The start is relative to the caret: with the caret at 10, a start of -3 and a length of 3
      // replace positions 7 to 9. Both are cut to the text, as the input method's idea of it may
      // lag behind.
      at = std::clamp<qsizetype>(cursorPosition() + event->replacementStart(), 0, text().size());
      length = std::min<qsizetype>(event->replacementLength(), text().size() - at);
    }
    Replace(at, length, event->commitString(), true);
  }
  preedit_ = event->preeditString();
  // The caret goes to the end of the composed text unless a Cursor attribute, read next, puts it
  // elsewhere.
  preedit_cursor_ = preedit_.size();
  for (const QInputMethodEvent::Attribute& attribute : event->attributes()) {
    if (attribute.type == QInputMethodEvent::Cursor) preedit_cursor_ = attribute.start;
  }
  Relayout();
  EnsureCursorVisible();
  update();
}

QVariant LongLineEdit::inputMethodQuery(Qt::InputMethodQuery query) const {
  // The text around the caret, not all of it: input methods look only near.
  const qsizetype from = std::max<qsizetype>(0, cursorPosition() - LineEditModel::kReach);
  switch (query) {
    case Qt::ImEnabled: return isEnabled();
    case Qt::ImCursorRectangle: return cursorRect();
    case Qt::ImAnchorRectangle: return cursorRect();
    case Qt::ImFont: return font();
    case Qt::ImCursorPosition: return static_cast<int>(cursorPosition() - from);
    case Qt::ImAnchorPosition:
      // The anchor can be far outside the excerpt, as after Select All; it is then reported at the
      // excerpt's nearer end.
      return static_cast<int>(std::clamp<qsizetype>(model_.anchor() - from, 0, 2 * LineEditModel::kReach));
    case Qt::ImSurroundingText: return text().mid(from, 2 * LineEditModel::kReach);
    case Qt::ImCurrentSelection: return selectedText().left(LineEditModel::kReach);
    case Qt::ImAbsolutePosition: return static_cast<qlonglong>(cursorPosition());
    case Qt::ImTextBeforeCursor: return text().mid(from, cursorPosition() - from);
    case Qt::ImTextAfterCursor: return text().mid(cursorPosition(), LineEditModel::kReach);
    case Qt::ImHints: return static_cast<int>(Qt::ImhNoPredictiveText);
    case Qt::ImReadOnly: return false;
    default: return QWidget::inputMethodQuery(query);
  }
}

void LongLineEdit::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  blink_.Restart(true);
  update();
}

void LongLineEdit::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  blink_.Restart(false);
  update();
}

void LongLineEdit::timerEvent(QTimerEvent* event) {
  // Take() tells the caret's timer from others, which go on to QWidget.
  if (!blink_.Take(event)) {
    QWidget::timerEvent(event);
    return;
  }
  // Only the caret, with the mark of its run's direction that a text of both
  // directions draws beside it: the laid-out text stays as it is.
  update(cursorRect().adjusted(-kCaretMarkReach, 0, kCaretMarkReach, 0));
}

void LongLineEdit::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The layout holds just enough characters for the old width, so a wider box would show a gap;
  // the caret is then brought back into sight in case the box got narrower.
  Relayout();
  EnsureCursorVisible();
}

void LongLineEdit::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // Both change what the layout was measured with: the font its character widths, the style the
  // frame around the text.
  if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
    Relayout();
  }
}
