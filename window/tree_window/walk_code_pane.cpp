/*
 * Fills a read-only pane with one routine of the listing and colours up to two of its lines.
 * showLine() rebuilds the text when the routine changes, showReason() sets the second line, and
 * both leave the colouring to Light(), which works from the stored line numbers alone. Those
 * numbers count from 1 through the whole listing; first_ turns them into the pane's own block
 * numbers.
 */
#include "window/tree_window/walk_code_pane.h"

#include <QAccessible>
#include <QTextBlock>

#include "walk/teaching_listing.h"
#include "walk/walk_code.h"

WalkCodePane::WalkCodePane(QWidget* parent) : QPlainTextEdit(parent) {
  setReadOnly(true);
  setLineWrapMode(QPlainTextEdit::NoWrap);
  setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  setAccessibleName(tr("Код"));
  setObjectName("WalkCodePane");
  // Its own face over the window's: code is read in a fixed-width one.
  setStyleSheet("#WalkCodePane { font: 11px \"Liberation Mono\", \"Courier New\", monospace;"
                " background-color: rgb(255, 251, 240); }");
  const int chars = 72;  // the listing's widest statement, numbered
  setFixedWidth(fontMetrics().horizontalAdvance(QString(chars, 'M')) + 24);
}

QString WalkCodePane::LineText(std::uint32_t line) {
  std::string_view text = lab7::TeachingListing();
  for (std::uint32_t i = 1; i < line && !text.empty(); ++i) {
    const std::size_t end = text.find('\n');
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
  }
  return QString::fromUtf8(text.substr(0, text.find('\n'))).trimmed();
}

void WalkCodePane::showLine(lab7::WalkRoutine routine, std::uint32_t line) {
  const lab7::ListingLines& lines = lab7::TeachingListingLines();
  if (routine_ != static_cast<int>(routine)) {
    routine_ = static_cast<int>(routine);
    first_ = lines.FirstLine(routine);
    QString text;
    std::string_view listing = lab7::TeachingListing();
    for (std::uint32_t i = 1; !listing.empty() && i <= lines.LastLine(routine); ++i) {
      const std::size_t end = listing.find('\n');
      // Lines before first_ are walked over but not kept, so i stays the listing's own number.
      if (i >= first_) {
        if (!text.isEmpty()) text += '\n';
        text += QStringLiteral("%1  ").arg(i, 3) + QString::fromUtf8(listing.substr(0, end));
      }
      listing = end == std::string_view::npos ? std::string_view() : listing.substr(end + 1);
    }
    setPlainText(text);
    reason_ = 0;
  }
  // The same line again leaves the bands and the scroll position alone.
  if (line == lit_) return;
  lit_ = line;
  reason_ = 0;
  Light();
}

void WalkCodePane::showReason(std::uint32_t line, const QString& why) {
  // Nothing is lit and nothing is to be: no repaint.
  if (line == 0 && reason_ == 0) return;
  reason_ = line;
  setToolTip(why);
  setAccessibleDescription(why);
  Light();
}

void WalkCodePane::Light() {
  QList<QTextEdit::ExtraSelection> lit;
  const auto band = [&](std::uint32_t line, const QColor& colour) {
    if (line < first_ || line == 0) return;
    const QTextBlock block = document()->findBlockByNumber(static_cast<int>(line - first_));
    if (!block.isValid()) return;
    QTextEdit::ExtraSelection selection;
    selection.format.setBackground(colour);
    selection.format.setProperty(QTextFormat::FullWidthSelection, true);
    selection.cursor = QTextCursor(block);
    lit << selection;
  };
  band(reason_, kReason);
  band(lit_, kLit);
  // Replaces the whole list, so the bands of the step before go without being cleared.
  setExtraSelections(lit);
  // The lit line in sight: the caret on it, the view scrolled to it.
  const std::uint32_t shown = lit_ != 0 ? lit_ : reason_;
  if (shown >= first_ && shown != 0) {
    QTextCursor cursor(document()->findBlockByNumber(static_cast<int>(shown - first_)));
    setTextCursor(cursor);
    // Three lines around it in sight, else it is brought to the middle: the
    // pane scrolls seldom, and a step repaints only what it lit.
    const QRect at = cursorRect();
    const int margin = 3 * at.height();
    if (at.top() < margin || at.bottom() > viewport()->height() - margin) centerCursor();
  }
}
