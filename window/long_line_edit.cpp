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

#include "window/long_line_edit_accessible.h"
#include "window/qt_translations.h"

namespace {

// QLineEdit's own margins inside the frame.
constexpr int kHorizontalMargin = 2;
constexpr int kVerticalMargin = 1;
// Word and character moves look this far around the caret.
constexpr qsizetype kReach = 1024;

// Qt's own words for its line edit's menu.
QString MenuText(const char* text, QKeySequence::StandardKey key) {
  return QtMenuText("QLineEdit", text, key);
}

// A one-line box shows line breaks and their kin as spaces.
void ShowBreaksAsSpaces(QString& text) {
  for (QChar& c : text) {
    if (c == QChar::LineFeed || c == QChar::CarriageReturn || c == QChar::LineSeparator ||
        c == QChar::ParagraphSeparator || c == QChar::ObjectReplacementCharacter) {
      c = QChar::Space;
    }
  }
}

}  // namespace

LongLineEdit::LongLineEdit(QWidget* parent) : QWidget(parent) {
  InstallLongLineEditAccessibility();
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_InputMethodEnabled);
  setAttribute(Qt::WA_KeyCompression);
  setAttribute(Qt::WA_MacShowFocusRect);
  setCursor(Qt::IBeamCursor);
  setBackgroundRole(QPalette::Base);
  setForegroundRole(QPalette::Text);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  layout_.setCacheEnabled(true);
}

LongLineEdit::~LongLineEdit() = default;

void LongLineEdit::setText(const QString& text) {
  const QString old = text_;
  text_ = text;
  cursor_ = anchor_ = text_.size();
  steps_.clear();
  done_ = 0;
  undo_chars_ = 0;
  first_ = 0;
  Relayout();
  EnsureCursorVisible();
  if (QAccessible::isActive()) {
    QAccessibleTextUpdateEvent event(this, 0, old, text_);
    QAccessible::updateAccessibility(&event);
  }
}

void LongLineEdit::clear() {
  selectAll();
  del();
}

void LongLineEdit::setCursorPosition(qsizetype position) {
  MoveCursor(std::clamp<qsizetype>(position, 0, text_.size()), false);
}

QString LongLineEdit::selectedText() const {
  return text_.mid(selectionStart(), selectionEnd() - selectionStart());
}

void LongLineEdit::setSelection(qsizetype start, qsizetype length) {
  start = std::clamp<qsizetype>(start, 0, text_.size());
  anchor_ = start;
  MoveCursor(std::clamp<qsizetype>(start + length, 0, text_.size()), true);
}

void LongLineEdit::selectAll() {
  anchor_ = 0;
  MoveCursor(text_.size(), true);
}

void LongLineEdit::deselect() { MoveCursor(cursor_, false); }

void LongLineEdit::insert(const QString& text) {
  Replace(selectionStart(), selectionEnd() - selectionStart(), text, false);
}

void LongLineEdit::del() {
  if (hasSelectedText()) {
    Replace(selectionStart(), selectionEnd() - selectionStart(), QString(), false);
  } else if (cursor_ < text_.size()) {
    Replace(cursor_, NextChar(cursor_) - cursor_, QString(), false);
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

void LongLineEdit::paste() {
  const QString pasted = QApplication::clipboard()->text(QClipboard::Clipboard);
  if (!pasted.isEmpty() || hasSelectedText()) insert(pasted);
}

void LongLineEdit::undo() {
  if (done_ == 0) return;
  const Step& step = steps_[--done_];
  Apply(step.at, step.inserted.size(), step.removed);
  anchor_ = std::min(step.anchor_before, text_.size());
  MoveCursor(std::min(step.cursor_before, text_.size()), true);
}

void LongLineEdit::redo() {
  if (done_ == steps_.size()) return;
  const Step& step = steps_[done_++];
  Apply(step.at, step.removed.size(), step.inserted);
  MoveCursor(step.at + step.inserted.size(), false);
}

void LongLineEdit::Replace(qsizetype at, qsizetype length, const QString& with, bool typing) {
  if (length == 0 && with.isEmpty()) return;
  // A new change ends what could be redone, and undo no longer holds it.
  for (std::size_t i = done_; i < steps_.size(); ++i) {
    undo_chars_ -= steps_[i].removed.size() + steps_[i].inserted.size();
  }
  steps_.resize(done_);
  Step* last = steps_.empty() ? nullptr : &steps_.back();
  if (typing && length == 0 && last != nullptr && last->typing &&
      last->at + last->inserted.size() == at) {
    last->inserted += with;
  } else {
    steps_.push_back({at, text_.mid(at, length), with, cursor_, anchor_, typing});
    last = &steps_.back();
  }
  undo_chars_ += length + with.size();
  done_ = steps_.size();
  // The oldest steps go when undo holds too much, never the last one.
  std::size_t dropped = 0;
  while (undo_chars_ > kMaxUndoChars && dropped + 1 < steps_.size()) {
    undo_chars_ -= steps_[dropped].removed.size() + steps_[dropped].inserted.size();
    ++dropped;
  }
  if (dropped > 0) {
    steps_.erase(steps_.begin(), steps_.begin() + static_cast<std::ptrdiff_t>(dropped));
    done_ = steps_.size();
  }
  Apply(at, length, with);
  MoveCursor(at + with.size(), false);
}

void LongLineEdit::Apply(qsizetype at, qsizetype length, const QString& with) {
  if (QAccessible::isActive() && length > 0) {
    QAccessibleTextRemoveEvent event(this, static_cast<int>(at), text_.mid(at, length));
    QAccessible::updateAccessibility(&event);
  }
  text_.replace(at, length, with);
  if (first_ > text_.size()) first_ = text_.size();
  Relayout();
  if (QAccessible::isActive() && !with.isEmpty()) {
    QAccessibleTextInsertEvent event(this, static_cast<int>(at), with);
    QAccessible::updateAccessibility(&event);
  }
}

void LongLineEdit::MoveCursor(qsizetype to, bool select) {
  const bool had_selection = hasSelectedText();
  cursor_ = to;
  if (!select) anchor_ = to;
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
    QAccessibleTextCursorEvent event(this, static_cast<int>(cursor_));
    QAccessible::updateAccessibility(&event);
  }
  if (hasFocus()) QGuiApplication::inputMethod()->update(Qt::ImQueryInput);
}

void LongLineEdit::InitPanel(QStyleOptionFrame* panel) const {
  panel->initFrom(this);
  panel->rect = contentsRect();
  panel->lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, panel, this);
  panel->midLineWidth = 0;
  panel->state |= QStyle::State_Sunken;
  panel->features = QStyleOptionFrame::None;
}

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
  const QSize contents(metrics.horizontalAdvance(QLatin1Char('x')) * 17 + 2 * kHorizontalMargin,
                       metrics.height() + 2 * kVerticalMargin);
  return style()->sizeFromContents(QStyle::CT_LineEdit, &panel, contents, this);
}

void LongLineEdit::Relayout() {
  layout_valid_ = false;
  update();
}

void LongLineEdit::Layout() const {
  if (layout_valid_ && layout_first_ == first_) return;
  // As many characters as the box has pixels: enough for any face, as
  // each character takes at least one.
  const qsizetype room = std::max(16, TextRect().width()) + 8;
  qsizetype end = std::min(text_.size(), first_ + room);
  if (end < text_.size() && text_[end].isLowSurrogate()) ++end;
  QString shown = text_.mid(first_, end - first_);
  ShowBreaksAsSpaces(shown);
  layout_.clearLayout();
  layout_.setText(shown);
  layout_.setFont(font());
  QTextOption option;
  option.setWrapMode(QTextOption::NoWrap);
  option.setTextDirection(Qt::LeftToRight);
  layout_.setTextOption(option);
  if (!preedit_.isEmpty() && cursor_ >= first_ && cursor_ <= end) {
    layout_.setPreeditArea(static_cast<int>(cursor_ - first_), preedit_);
  } else {
    layout_.setPreeditArea(-1, QString());
  }
  layout_.beginLayout();
  QTextLine line = layout_.createLine();
  line.setLineWidth(1e9);
  layout_.endLayout();
  layout_first_ = first_;
  layout_valid_ = true;
}

qsizetype LongLineEdit::StartShowing(qsizetype end) const {
  const QFontMetricsF metrics(font());
  const qreal width = TextRect().width() - 1;  // the caret's own pixel
  qreal used = 0;
  qsizetype at = end;
  while (at > 0) {
    const qsizetype before = PreviousChar(at);
    const qreal advance = metrics.horizontalAdvance(text_.mid(before, at - before));
    if (used + advance > width) break;
    used += advance;
    at = before;
  }
  return at;
}

void LongLineEdit::EnsureCursorVisible() {
  const qsizetype shown_from = first_;
  const qsizetype preedit_end = cursor_;
  if (preedit_end < first_) {
    first_ = preedit_end;
  } else {
    Layout();
    const QTextLine line = layout_.lineAt(0);
    const int relative = static_cast<int>(cursor_ - first_) +
                         (preedit_.isEmpty() ? 0 : preedit_cursor_);
    if (cursor_ - first_ > layout_.text().size() ||
        line.cursorToX(relative) > TextRect().width() - 1) {
      first_ = StartShowing(cursor_);
    }
  }
  // No empty room on the right while text lies hidden on the left.
  if (first_ > 0) first_ = std::min(first_, StartShowing(text_.size()));
  Layout();
  // A right-to-left run draws its first characters at its right end, which
  // may lie past the box while the caret is among them: the laid-out
  // characters then scroll sideways until the caret shows.
  if (first_ != shown_from) shift_ = 0;
  const QTextLine line = layout_.lineAt(0);
  const qreal width = TextRect().width() - 1;
  const qreal x = line.cursorToX(static_cast<int>(cursor_ - first_) +
                                 (preedit_.isEmpty() ? 0 : preedit_cursor_));
  if (x - shift_ > width) shift_ = x - width;
  if (x < shift_) shift_ = x;
  shift_ = std::clamp<qreal>(shift_, 0, std::max<qreal>(0, line.naturalTextWidth() - width));
}

qsizetype LongLineEdit::NextChar(qsizetype at) const {
  if (at >= text_.size()) return text_.size();
  const QString near = text_.mid(at, 32);
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, near);
  const qsizetype next = finder.toNextBoundary();
  return at + (next > 0 ? next : 1);
}

qsizetype LongLineEdit::PreviousChar(qsizetype at) const {
  if (at <= 0) return 0;
  const qsizetype from = std::max<qsizetype>(0, at - 32);
  const QString near = text_.mid(from, at - from);
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, near);
  finder.toEnd();
  const qsizetype previous = finder.toPreviousBoundary();
  return previous >= 0 ? from + previous : at - 1;
}

qsizetype LongLineEdit::NextWord(qsizetype at) const {
  // The start of the next word, or the end of the text.
  const QString near = text_.mid(at, kReach);
  QTextBoundaryFinder finder(QTextBoundaryFinder::Word, near);
  while (finder.toNextBoundary() > 0) {
    if (finder.position() >= near.size()) break;
    if (finder.boundaryReasons() & QTextBoundaryFinder::StartOfItem) return at + finder.position();
  }
  return at + near.size();
}

qsizetype LongLineEdit::PreviousWord(qsizetype at) const {
  const qsizetype from = std::max<qsizetype>(0, at - kReach);
  const QString near = text_.mid(from, at - from);
  QTextBoundaryFinder finder(QTextBoundaryFinder::Word, near);
  finder.toEnd();
  while (finder.toPreviousBoundary() > 0) {
    if (finder.boundaryReasons() & QTextBoundaryFinder::StartOfItem) return from + finder.position();
  }
  return from;
}

void LongLineEdit::WordAt(qsizetype at, qsizetype& from, qsizetype& to) const {
  const qsizetype begin = std::max<qsizetype>(0, at - kReach);
  const QString near = text_.mid(begin, 2 * kReach);
  QTextBoundaryFinder finder(QTextBoundaryFinder::Word, near);
  finder.setPosition(at - begin);
  const qsizetype start = finder.isAtBoundary() ? at - begin : finder.toPreviousBoundary();
  finder.setPosition(at - begin);
  const qsizetype end = finder.toNextBoundary();
  from = begin + std::max<qsizetype>(start, 0);
  to = end > 0 ? begin + end : std::min(text_.size(), at + 1);
}

qreal LongLineEdit::TextTop() const {
  const QRect area = TextRect();
  return area.y() + (area.height() - QFontMetrics(font()).height() + 1) / 2;
}

qsizetype LongLineEdit::PositionAtX(int x) const {
  Layout();
  const QTextLine line = layout_.lineAt(0);
  const int relative = line.xToCursor(x - TextRect().x() + shift_);
  return std::clamp<qsizetype>(first_ + relative, 0, text_.size());
}

QRect LongLineEdit::cursorRect() const {
  Layout();
  const QTextLine line = layout_.lineAt(0);
  const int relative = static_cast<int>(std::max<qsizetype>(0, cursor_ - first_)) +
                       (preedit_.isEmpty() ? 0 : preedit_cursor_);
  const int x = TextRect().x() + static_cast<int>(line.cursorToX(relative) - shift_);
  const int width = style()->pixelMetric(QStyle::PM_TextCursorWidth, nullptr, this);
  return QRect(x - 1, static_cast<int>(TextTop()), width + 2, QFontMetrics(font()).height());
}

void LongLineEdit::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QStyleOptionFrame panel;
  InitPanel(&panel);
  style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, this);
  const QRect area = TextRect();
  painter.setClipRect(area);
  Layout();
  painter.setPen(palette().color(QPalette::Text));
  QList<QTextLayout::FormatRange> selections;
  const qsizetype shown_end = first_ + layout_.text().size();
  if (hasSelectedText() && selectionEnd() > first_ && selectionStart() < shown_end) {
    QTextLayout::FormatRange range;
    range.start = static_cast<int>(std::max(selectionStart(), first_) - first_);
    range.length = static_cast<int>(std::min(selectionEnd(), shown_end) - first_) - range.start;
    const QPalette::ColorGroup group = hasFocus() ? QPalette::Active : QPalette::Inactive;
    range.format.setBackground(palette().brush(group, QPalette::Highlight));
    range.format.setForeground(palette().brush(group, QPalette::HighlightedText));
    selections << range;
  }
  const QPointF origin(area.x() - shift_, TextTop());
  layout_.draw(&painter, origin, selections);
  if (hasFocus() && blink_.shown() && cursor_ >= first_ && cursor_ <= shown_end) {
    const int relative = static_cast<int>(cursor_ - first_) +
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
      event->accept();
      return true;
    }
  }
  return QWidget::event(event);
}

void LongLineEdit::keyPressEvent(QKeyEvent* event) {
  const bool select = event->modifiers() & Qt::ShiftModifier;
  struct Move {
    QKeySequence::StandardKey key;
    bool select;
    int kind;  // 0 char back, 1 char on, 2 word back, 3 word on, 4 start, 5 end
  };
  static const Move kMoves[] = {
      {QKeySequence::MoveToPreviousChar, false, 0}, {QKeySequence::SelectPreviousChar, true, 0},
      {QKeySequence::MoveToNextChar, false, 1},     {QKeySequence::SelectNextChar, true, 1},
      {QKeySequence::MoveToPreviousWord, false, 2}, {QKeySequence::SelectPreviousWord, true, 2},
      {QKeySequence::MoveToNextWord, false, 3},     {QKeySequence::SelectNextWord, true, 3},
      {QKeySequence::MoveToStartOfLine, false, 4},  {QKeySequence::SelectStartOfLine, true, 4},
      {QKeySequence::MoveToStartOfBlock, false, 4}, {QKeySequence::SelectStartOfBlock, true, 4},
      {QKeySequence::MoveToStartOfDocument, false, 4},
      {QKeySequence::SelectStartOfDocument, true, 4},
      {QKeySequence::MoveToEndOfLine, false, 5},    {QKeySequence::SelectEndOfLine, true, 5},
      {QKeySequence::MoveToEndOfBlock, false, 5},   {QKeySequence::SelectEndOfBlock, true, 5},
      {QKeySequence::MoveToEndOfDocument, false, 5}, {QKeySequence::SelectEndOfDocument, true, 5},
  };
  for (const Move& move : kMoves) {
    if (event != move.key) continue;
    qsizetype to = cursor_;
    switch (move.kind) {
      case 0:
        to = !move.select && hasSelectedText() ? selectionStart() : PreviousChar(cursor_);
        break;
      case 1:
        to = !move.select && hasSelectedText() ? selectionEnd() : NextChar(cursor_);
        break;
      case 2: to = PreviousWord(cursor_); break;
      case 3: to = NextWord(cursor_); break;
      case 4: to = 0; break;
      case 5: to = text_.size(); break;
    }
    MoveCursor(to, move.select);
    OfferSelection();
    return;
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
    if (!hasSelectedText()) anchor_ = NextWord(cursor_);
    del();
  } else if (event == QKeySequence::DeleteStartOfWord) {
    if (!hasSelectedText()) anchor_ = PreviousWord(cursor_);
    del();
  } else if (event == QKeySequence::Delete) {
    del();
  } else if (event->key() == Qt::Key_Backspace && !(event->modifiers() & ~Qt::ShiftModifier)) {
    if (!hasSelectedText()) anchor_ = PreviousChar(cursor_);
    del();
  } else if (!event->text().isEmpty() &&
             (event->text().at(0).isPrint() || event->text().at(0).isHighSurrogate()) &&
             !(event->modifiers() & Qt::ControlModifier)) {
    Replace(selectionStart(), selectionEnd() - selectionStart(), event->text(),
            !hasSelectedText());
  } else {
    // Enter among them: the box builds nothing, the window handles no keys.
    static_cast<void>(select);
    event->ignore();
    return;
  }
  OfferSelection();
}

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
  if (preedit_.isEmpty()) return;
  preedit_.clear();
  preedit_cursor_ = 0;
  Relayout();
}

void LongLineEdit::mousePressEvent(QMouseEvent* event) {
  EndComposition();  // else it would follow the caret to where the click puts it
  const qsizetype at = PositionAtX(event->position().toPoint().x());
  if (event->button() == Qt::LeftButton && triple_click_.isValid() &&
      triple_click_.elapsed() < QApplication::doubleClickInterval()) {
    // A third click selects the whole line, as in any one-line box.
    triple_click_.invalidate();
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
  if (x < area.left()) {
    qsizetype to = std::min(cursor_, first_);
    for (int i = 0; i < 4; ++i) to = PreviousChar(to);
    MoveCursor(to, true);
  } else if (x > area.right()) {
    qsizetype to = PositionAtX(area.right());
    for (int i = 0; i < 4; ++i) to = NextChar(to);
    MoveCursor(to, true);
  } else {
    MoveCursor(PositionAtX(x), true);
  }
}

void LongLineEdit::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  mouse_selecting_ = false;
  OfferSelection();
}

void LongLineEdit::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || text_.isEmpty()) return;
  qsizetype from = 0, to = 0;
  WordAt(PositionAtX(event->position().toPoint().x()), from, to);
  anchor_ = from;
  MoveCursor(to, true);
  triple_click_.start();
}

QMenu* LongLineEdit::createStandardContextMenu() {
  auto* menu = new QMenu(this);
  menu->setObjectName("qt_edit_menu");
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
  add("Select All", QKeySequence::SelectAll, "select-all",
      !text_.isEmpty() && selectionEnd() - selectionStart() < text_.size(),
      &LongLineEdit::selectAll);
  return menu;
}

void LongLineEdit::contextMenuEvent(QContextMenuEvent* event) {
  QMenu* menu = createStandardContextMenu();
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(event->globalPos());
}

void LongLineEdit::inputMethodEvent(QInputMethodEvent* event) {
  if (!event->commitString().isEmpty() || event->replacementLength() > 0 ||
      (hasSelectedText() && !event->preeditString().isEmpty())) {
    qsizetype at = selectionStart(), length = selectionEnd() - selectionStart();
    if (event->replacementLength() > 0 || event->replacementStart() != 0) {
      at = std::clamp<qsizetype>(cursor_ + event->replacementStart(), 0, text_.size());
      length = std::min<qsizetype>(event->replacementLength(), text_.size() - at);
    }
    Replace(at, length, event->commitString(), true);
  }
  preedit_ = event->preeditString();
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
  const qsizetype from = std::max<qsizetype>(0, cursor_ - kReach);
  switch (query) {
    case Qt::ImEnabled: return isEnabled();
    case Qt::ImCursorRectangle: return cursorRect();
    case Qt::ImAnchorRectangle: return cursorRect();
    case Qt::ImFont: return font();
    case Qt::ImCursorPosition: return static_cast<int>(cursor_ - from);
    case Qt::ImAnchorPosition:
      return static_cast<int>(std::clamp<qsizetype>(anchor_ - from, 0, 2 * kReach));
    case Qt::ImSurroundingText: return text_.mid(from, 2 * kReach);
    case Qt::ImCurrentSelection: return selectedText().left(kReach);
    case Qt::ImAbsolutePosition: return static_cast<qlonglong>(cursor_);
    case Qt::ImTextBeforeCursor: return text_.mid(from, cursor_ - from);
    case Qt::ImTextAfterCursor: return text_.mid(cursor_, kReach);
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
  if (!blink_.Take(event)) {
    QWidget::timerEvent(event);
    return;
  }
  update(cursorRect());  // only the caret: the laid-out text stays as it is
}

void LongLineEdit::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Relayout();
  EnsureCursorVisible();
}

void LongLineEdit::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
    Relayout();
  }
}
