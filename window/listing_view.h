// The memo: a read-only view of the listing that keeps it compactly
// (FrontCodedLines), lays out the rows asked about (ListingRows) and paints
// only those in sight, so a listing of any length shows at once. Lines wrap
// at spaces; only a word wider than a row breaks inside it. It has a
// keyboard caret, selection by mouse and keyboard, and a copy that is made
// only when something pastes it.
#pragma once

#include <QAbstractScrollArea>
#include <QFont>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <memory>
#include <string>

#include "tree/output.h"
#include "window/accessible_reach.h"
#include "window/caret_blink.h"
#include "window/clock.h"
#include "window/front_coded_lines.h"
#include "window/listing_rows.h"

class QMenu;
class QPainter;
class QMimeData;
struct KeyMove;

class ListingView : public QAbstractScrollArea {
  Q_OBJECT

 public:
  explicit ListingView(QWidget* parent = nullptr);
  ~ListingView() override;
  ListingView(const ListingView&) = delete;
  ListingView& operator=(const ListingView&) = delete;

  // The most characters a copy may hold, line breaks included (their UTF-8
  // takes at most three times as many bytes).
  static constexpr std::uint64_t kMaxCopyChars = 268'435'456;

  // The memo's lines: Clear empties the view, Add appends a line. The view
  // shows them once the event loop runs again.
  lab7::LineList& Lines() { return lines_; }
  // True once the listing had more lines than the view can address; the
  // lines past the limit are not kept.
  bool overflowed() const { return store_->overflowed(); }

  // The most lines the view keeps; a lower limit is for tests.
  std::uint64_t lineLimit() const { return line_limit_; }
  void setLineLimit(std::uint64_t limit);

  std::uint64_t lineCount() const { return store_->LineCount(); }
  QString lineText(std::uint64_t line) const;
  // The whole text, lines joined by line feeds (for small listings).
  QString toPlainText() const;

  ListingPos caret() const { return caret_; }
  ListingPos anchor() const { return anchor_; }
  ListingPos end() const;
  bool hasSelection() const { return caret_ != anchor_; }
  // Puts the caret at `at` (clamped), moving the anchor too unless `select`.
  void setCaret(ListingPos at, bool select = false);
  void selectAll();
  QString selectedText() const;
  // The selection as clipboard data whose text is made only when asked
  // for, or nullptr when it is larger than kMaxCopyChars.
  QMimeData* createMimeDataFromSelection() const;
  // Puts the selection on the clipboard; a selection too large for it
  // emits messageRequested instead and leaves the clipboard as it was.
  void copy();
  // The menu that a right click opens, Copy and Select All; the caller
  // owns it.
  QMenu* createStandardContextMenu();
  // The height of a row, in pixels.
  int rowHeight() const { return row_height_; }
  // The first line shown, and the row of it at the top.
  ListingPos topRow() const { return top_; }
  void scrollToLine(std::uint64_t line);

  // Offsets of the accessible text: characters from the start with one
  // for each line break.
  std::uint64_t OffsetOf(ListingPos at) const;
  ListingPos PosAtOffset(std::uint64_t offset) const;
  std::uint64_t OffsetCount() const;
  // The text between two offsets.
  QString TextBetween(std::uint64_t from, std::uint64_t to) const;
  // The row (start and end column) of `at`'s line that holds `at`.
  void RowAround(ListingPos at, std::uint64_t& from, std::uint64_t& to) const;
  // The word, run of spaces or run of other signs around `at`.
  void WordAround(ListingPos at, std::uint64_t& from, std::uint64_t& to) const;
  // Where a character is drawn, in the viewport, or an empty rect when it
  // is out of sight; and the place under a viewport point.
  QRect CharRect(ListingPos at) const;
  ListingPos PosAtPoint(QPoint point) const;

 signals:
  // A Russian message for the user, such as a refused copy.
  void messageRequested(const QString& text);
  // Emitted as the lines are emptied, before a new listing.
  void cleared();
  // The caret has moved, by the keys, the mouse or setCaret.
  void caretMoved(ListingPos at);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void timerEvent(QTimerEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;

 private:
  // The line list the tree core writes to.
  class ViewLines : public lab7::LineList {
   public:
    explicit ViewLines(ListingView* view) : view_(view) {}
    void Clear() override;
    void Add(std::string_view line) override;
    void NextSharesPrefix(std::size_t length) override;

   private:
    ListingView* view_;
  };
  friend class ViewLines;

  // Scroll range, caret and screen readers after the lines have changed.
  void Sync();
  // Tells screen readers what changed since they were last told: the old
  // text removed, if the lines were emptied, and the new text inserted.
  // Qt's AT-SPI bridge passes on only a removal or an insertion that is not
  // empty; the insertion carries at most kMaxAccessibleChars, as a request
  // would.
  void TellTextChanged();
  void ScheduleSync();
  void MeasureFont();
  std::string LineBytes(std::uint64_t line, std::uint64_t from, std::uint64_t to) const;
  QString Decode(const std::string& cp1251) const;
  // The row of `at`'s line that holds it, as the caret shows it.
  std::uint64_t RowOf(ListingPos at) const;
  int FullRows() const;
  float WrapWidth() const;
  ListingPos LastTop() const;
  void SetTop(ListingPos top);
  void ScrollRows(std::int64_t rows);
  // Where a key's move takes the caret.
  struct KeyTarget {
    ListingPos at;
    bool at_row_end = false;  // at the end of its row, not the next one's start
    bool keep_x = false;      // a move by rows, which keeps the wanted x
  };
  KeyTarget MoveTarget(const KeyMove& move);
  // The place `by` rows from the caret's, as near the wanted x as the row
  // allows, the view scrolled along if `scroll`.
  ListingPos RowsAway(std::int64_t by, bool scroll);
  void EnsureCaretVisible();
  void CaretMoved();
  // Follows a drag to `at`, a row further when it is above or below the memo.
  void DragTo(QPoint at);
  ListingPos ColumnAtX(std::uint64_t line, std::uint64_t row, float x) const;
  float XOf(ListingPos at) const;
  // Where Ctrl+Right and Ctrl+Left put the caret from `at`: the word stops
  // of Qt's text views, and over a line break at a line's end or start.
  ListingPos NextWord(ListingPos at) const;
  ListingPos PreviousWord(ListingPos at) const;
  // Draws columns [from, to) of row `row` (a line and a row of it) from
  // `x`, the piece between tabs at a time.
  void DrawRowText(QPainter& painter, ListingPos row, std::uint64_t from, std::uint64_t to,
                   float y) const;
  // The characters a copy of the selection holds, line breaks included.
  std::uint64_t CopyChars() const;
  // Offers the selection to X11's middle-button pastes.
  void OfferSelection() const;

  std::uint64_t line_limit_ = FrontCodedLines::kMaxLines;
  std::shared_ptr<FrontCodedLines> store_;
  ViewLines lines_{this};
  bool sync_pending_ = false;
  // The characters screen readers were last told of, and whether the lines
  // were emptied since.
  std::uint64_t told_chars_ = 0;
  bool cleared_since_told_ = false;
  bool syncing_bar_ = false;
  QFont face_;  // the widget's font without kerning
  ListingRows rows_;
  int row_height_ = 13;
  int ascent_ = 10;
  ListingPos top_;  // col is the row of that line
  ListingPos caret_, anchor_;
  bool caret_at_row_end_ = false;
  float wanted_x_ = -1;  // kept while moving up and down
  bool mouse_selecting_ = false;
  ClockMark triple_click_;  // the last double click
  QPoint triple_click_at_;
  // While a drag is held above or below the memo, it scrolls on its own.
  QTimer drag_scroll_{this};
  QPoint drag_at_;
  int wheel_rest_ = 0;  // wheel turn not yet scrolled, in eighths of a degree
  CaretBlink blink_{this};
};
