// The input box: a one-line editor for texts of any length. It keeps the
// text whole but lays out and paints only the part in sight, so a 17 MB
// line costs no more to show, blink a caret in or type into than a short
// one. It offers what a one-line box does: selection by mouse and keyboard,
// Home/End and word moves, cut, copy and paste, undo and redo, the context
// menu in Qt's words, input methods, and an accessible editable text.
#pragma once

#include <QElapsedTimer>
#include <QString>
#include <QTextLayout>
#include <QWidget>
#include <vector>

#include "window/caret_blink.h"

class QMenu;
class QStyleOptionFrame;

class LongLineEdit : public QWidget {
  Q_OBJECT

 public:
  explicit LongLineEdit(QWidget* parent = nullptr);
  ~LongLineEdit() override;
  LongLineEdit(const LongLineEdit&) = delete;
  LongLineEdit& operator=(const LongLineEdit&) = delete;

  // Undo keeps at most this many characters of replaced and inserted text;
  // the oldest steps go first.
  static constexpr qsizetype kMaxUndoChars = 64 * 1024 * 1024;

  const QString& text() const { return text_; }
  // Replaces the text; nothing to undo afterwards.
  void setText(const QString& text);
  qsizetype cursorPosition() const { return cursor_; }
  void setCursorPosition(qsizetype position);
  bool hasSelectedText() const { return cursor_ != anchor_; }
  qsizetype selectionStart() const { return std::min(cursor_, anchor_); }
  qsizetype selectionEnd() const { return std::max(cursor_, anchor_); }
  QString selectedText() const;
  void setSelection(qsizetype start, qsizetype length);
  // Replaces the selection (or inserts at the caret) as typing does.
  void insert(const QString& text);
  bool isUndoAvailable() const { return done_ > 0; }
  bool isRedoAvailable() const { return done_ < steps_.size(); }
  // The first character in sight.
  qsizetype firstShown() const { return first_; }
  // The menu that a right click opens; the caller owns it.
  QMenu* createStandardContextMenu();
  // Where the caret is drawn, in the widget.
  QRect cursorRect() const;

  QSize sizeHint() const override;
  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

 public slots:
  void clear();
  void selectAll();
  void deselect();
  void cut();
  void copy() const;
  void paste();
  void undo();
  void redo();
  void del();

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void timerEvent(QTimerEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  // One change, as undo and redo replay it.
  struct Step {
    qsizetype at;
    QString removed;
    QString inserted;
    qsizetype cursor_before, anchor_before;
    bool typing;  // typed characters in a row join one step
  };

  void InitPanel(QStyleOptionFrame* panel) const;
  QRect TextRect() const;
  // Replaces `length` characters at `at` with `with`, as one undo step.
  void Replace(qsizetype at, qsizetype length, const QString& with, bool typing);
  void Apply(qsizetype at, qsizetype length, const QString& with);
  void MoveCursor(qsizetype to, bool select);
  // Lays out the characters in sight, from first_, unless already done.
  void Layout() const;
  void Relayout();
  void EnsureCursorVisible();
  // The first character that lets the text up to `end` fill the box.
  qsizetype StartShowing(qsizetype end) const;
  qsizetype PositionAtX(int x) const;
  qsizetype NextChar(qsizetype at) const;
  qsizetype PreviousChar(qsizetype at) const;
  qsizetype NextWord(qsizetype at) const;
  qsizetype PreviousWord(qsizetype at) const;
  void WordAt(qsizetype at, qsizetype& from, qsizetype& to) const;
  void NotifyCursor();
  // Offers the selection, if any, to X11's middle-button pastes.
  void OfferSelection() const;
  // Ends an input method's composition: committed if it commits, else gone.
  void EndComposition();
  qreal TextTop() const;

  QString text_;
  qsizetype cursor_ = 0, anchor_ = 0;
  qsizetype first_ = 0;  // the first character in sight
  qreal shift_ = 0;      // how far the laid-out characters are scrolled left
  QString preedit_;
  int preedit_cursor_ = 0;
  std::vector<Step> steps_;
  std::size_t done_ = 0;  // steps_[0, done_) are applied
  qsizetype undo_chars_ = 0;
  bool mouse_selecting_ = false;
  QElapsedTimer triple_click_;  // since the last double click
  CaretBlink blink_{this};
  mutable QTextLayout layout_;
  mutable bool layout_valid_ = false;
  mutable qsizetype layout_first_ = 0;  // where layout_'s text begins
};
