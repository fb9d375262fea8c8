// The input box: a one-line editor for texts of any length. Its model keeps
// the text whole; the box lays out and paints only the part in sight, so a
// line of millions of characters costs no more to show, blink a caret in or
// type into than a short one. It offers what a one-line box does: selection
// by mouse and keyboard, Home/End and word moves, cut, copy and paste, undo
// and redo, the context menu in Qt's words, input methods, the text's own
// direction, and an accessible editable text.
#pragma once

#include <QString>
#include <QTextLayout>
#include <QWidget>

#include "window/caret_blink.h"
#include "window/clock.h"
#include "window/line_edit_model.h"

class QMenu;
class QStyleOptionFrame;

class LongLineEdit : public QWidget {
  Q_OBJECT

 public:
  explicit LongLineEdit(QWidget* parent = nullptr);
  ~LongLineEdit() override;
  LongLineEdit(const LongLineEdit&) = delete;
  LongLineEdit& operator=(const LongLineEdit&) = delete;

  // The text, caret, selection and undo, which the box shows and edits.
  const LineEditModel& model() const { return model_; }
  const QString& text() const { return model_.text(); }
  // Replaces the text; nothing to undo afterwards.
  void setText(const QString& text);
  qsizetype cursorPosition() const { return model_.cursor(); }
  void setCursorPosition(qsizetype position);
  bool hasSelectedText() const { return model_.has_selection(); }
  qsizetype selectionStart() const { return model_.selection_start(); }
  qsizetype selectionEnd() const { return model_.selection_end(); }
  QString selectedText() const { return model_.SelectedText(); }
  void setSelection(qsizetype start, qsizetype length);
  // Replaces the selection (or inserts at the caret) as typing does.
  void insert(const QString& text);
  bool isUndoAvailable() const { return model_.can_undo(); }
  bool isRedoAvailable() const { return model_.can_redo(); }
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
  void InitPanel(QStyleOptionFrame* panel) const;
  QRect TextRect() const;
  // Replaces `length` characters at `at` with `with`, as one undo step.
  void Replace(qsizetype at, qsizetype length, const QString& with, bool typing);
  // Tells screen readers of a change, and lays the text out again.
  void Changed(const LineEditModel::Change& change);
  void MoveCursor(qsizetype to, bool select);
  // The caret in sight, blinking, and told of, after the model moved it.
  void CursorMoved(bool had_selection);
  // Lays out the characters in sight, from first_, unless already done.
  void Layout() const;
  // Lays out at most `room` characters from first_; false when they end
  // before the text does and are no wider than `needed`.
  bool LayOutShown(qsizetype room, qreal needed) const;
  void Relayout();
  // Takes the text's direction from its letters.
  void FollowDirection();
  // How far `x` in the laid-out line lies from the edge the text starts at.
  qreal FromStartEdge(qreal x) const;
  // Where the laid-out line's x = 0 is drawn, in the widget.
  qreal OriginX() const;
  void EnsureCursorVisible();
  // How far past a tab stop the first character in sight stands, with the
  // stops measured from the text's start.
  qreal TabPhase() const;
  // The first character that lets the text up to `end` fill the box.
  qsizetype StartShowing(qsizetype end) const;
  qsizetype PositionAtX(int x) const;
  void NotifyCursor();
  // Offers the selection, if any, to X11's middle-button pastes.
  void OfferSelection() const;
  // Ends an input method's composition: committed if it commits, else gone.
  void EndComposition();
  qreal TextTop() const;

  LineEditModel model_;
  qsizetype first_ = 0;  // the first character in sight
  bool right_to_left_ = false;
  // How far the laid-out characters are scrolled away from the text's start
  // edge (left, or right for a right-to-left text).
  qreal shift_ = 0;
  QString preedit_;
  int preedit_cursor_ = 0;
  bool mouse_selecting_ = false;
  ClockMark triple_click_;  // the last double click
  CaretBlink blink_{this};
  mutable QTextLayout layout_;
  mutable bool layout_valid_ = false;
  mutable qsizetype layout_first_ = 0;  // where layout_'s text begins
  // TabPhase up to tab_phase_at_, kept while scrolling on; -1 for none.
  mutable qsizetype tab_phase_at_ = -1;
  mutable qreal tab_phase_ = 0;
};
