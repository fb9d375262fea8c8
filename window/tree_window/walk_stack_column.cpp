/*
 * Draws a stack as a column of text: a bold heading with the depth, then names from the top down,
 * the first on a tinted band, and a closing count when they do not all fit. rowsWanted gives the
 * number of names worth passing to setStack, which stores them with the depth, refreshes the
 * spoken text and schedules a repaint. Painting and speech share those two fields, and the depth
 * may exceed the number of names held.
 */
#include "window/tree_window/walk_stack_column.h"

#include <QAccessible>
#include <QFontMetrics>
#include <QPainter>

namespace {

constexpr int kPad = 4;

// The top row's band: a shade between the base and the text, so that the
// text stays readable on it under any style sheet or theme (a sheet that
// darkens the base leaves the alternate base as light as before).
QColor TopBand(const QPalette& palette) {
  const QColor base = palette.base().color();
  const QColor text = palette.text().color();
  constexpr float kShare = 0.18f;  // of the text's colour
  // Each channel goes 18% of the way from base to text: a white base (1.0) and black text (0.0)
  // give 0.82.
  return QColor::fromRgbF(base.redF() + (text.redF() - base.redF()) * kShare,
                          base.greenF() + (text.greenF() - base.greenF()) * kShare,
                          base.blueF() + (text.blueF() - base.blueF()) * kShare);
}

}  // namespace

WalkStackColumn::WalkStackColumn(QWidget* parent) : QWidget(parent) {
  setAccessibleName(tr("Стек"));
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
  // A new column given an empty stack returns early from setStack, so the empty-stack description
  // has to be set here.
  setAccessibleDescription(spokenText());
}

int WalkStackColumn::rowsWanted() const {
  // Even a column lower than one line asks for three names.
  return std::max(1, height() / fontMetrics().height()) + 2;
}

QString WalkStackColumn::spokenText() const {
  if (depth_ == 0) return tr("Стек пуст");
  QString text = tr("Глубина стека: %1. Сверху: %2")
                     .arg(depth_)
                     .arg(names_.mid(0, 8).join(QStringLiteral(", ")));
  if (depth_ > 8) text += QStringLiteral(", …");
  return text;
}

void WalkStackColumn::setStack(std::uint64_t depth, const QStringList& top_names) {
  // An unchanged stack causes no repaint and sends no event to screen readers.
  if (depth == depth_ && top_names == names_) return;
  depth_ = depth;
  names_ = top_names;
  // spokenText reads the fields, so they change first; the event follows once the new description
  // is in place.
  setAccessibleDescription(spokenText());
  QAccessibleEvent event(this, QAccessible::DescriptionChanged);
  QAccessible::updateAccessibility(&event);
  update();
}


QSize WalkStackColumn::sizeHint() const {
  return {fontMetrics().horizontalAdvance(QLatin1Char('M')) * 12 + 2 * kPad,
          fontMetrics().height() * 12};
}

QSize WalkStackColumn::minimumSizeHint() const {
  return {fontMetrics().horizontalAdvance(QLatin1Char('M')) * 6 + 2 * kPad,
          fontMetrics().height() * 3};
}

void WalkStackColumn::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().base());
  const QFontMetrics metrics = fontMetrics();
  const int row = metrics.height();
  const int width = this->width() - 2 * kPad;
  QFont bold = font();
  bold.setBold(true);
  painter.setFont(bold);
  painter.setPen(palette().text().color());
  painter.drawText(QRect(kPad, 0, width, row), Qt::AlignLeft | Qt::AlignVCenter,
                   metrics.elidedText(tr("Стек: %1").arg(depth_), Qt::ElideRight, width));
  painter.setFont(font());
  // The rows below the heading; the last one tells how many more there are.
  const int rows = std::max(0, height() / row - 1);
  // At height 100 with 20-pixel rows, four rows lie below the heading: a depth of 4 shows all four
  // names, while 10 shows three and leaves the last row to count the other 7.
  const std::uint64_t shown =
      depth_ <= static_cast<std::uint64_t>(rows) ? depth_ : std::max(0, rows - 1);
  for (std::uint64_t i = 0; i < shown && i < static_cast<std::uint64_t>(names_.size()); ++i) {
    const QRect cell(kPad, row * static_cast<int>(i + 1), width, row);
    if (i == 0) painter.fillRect(cell.adjusted(-kPad, 0, kPad, 0), TopBand(palette()));
    painter.drawText(cell, Qt::AlignLeft | Qt::AlignVCenter,
                     metrics.elidedText(names_[static_cast<int>(i)], Qt::ElideMiddle, width));
  }
  if (shown < depth_ && rows > 0) {
    painter.setPen(palette().placeholderText().color());
    painter.drawText(QRect(kPad, row * static_cast<int>(shown + 1), width, row),
                     Qt::AlignLeft | Qt::AlignVCenter,
                     metrics.elidedText(tr("… ещё %1").arg(depth_ - shown), Qt::ElideRight, width));
  }
}
