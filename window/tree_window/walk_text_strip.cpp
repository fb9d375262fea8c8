/*
 * Draws one line of a byte-per-character text around a current token. setText keeps the caller's
 * pointer and clears the token, setToken moves the token, and paintEvent cuts the surroundings
 * into left, token and right pieces, converts them and places them around one x. The string stays
 * the caller's and has to outlive its use here.
 */
#include "window/tree_window/walk_text_strip.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <string_view>

#include "text/cp1251.h"

namespace {

constexpr int kPad = 4;

}  // namespace

WalkTextStrip::WalkTextStrip(QWidget* parent) : QWidget(parent) {
  setAccessibleName(tr("Текст дерева"));
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void WalkTextStrip::setText(const std::string* cp1251) {
  text_ = cp1251;
  // Positions in the old text mean nothing in the new one, so setToken has to come after setText.
  // The repaint is unconditional, since the same pointer may now hold different text.
  from_ = to_ = 0;
  update();
}

void WalkTextStrip::setToken(std::size_t from, std::size_t to) {
  if (from == from_ && to == to_) return;
  from_ = from;
  to_ = to;
  update();
}

QSize WalkTextStrip::sizeHint() const {
  return {fontMetrics().horizontalAdvance(QLatin1Char('M')) * 40,
          fontMetrics().height() + 2 * kPad};
}

QSize WalkTextStrip::minimumSizeHint() const {
  return {fontMetrics().horizontalAdvance(QLatin1Char('M')) * 8,
          fontMetrics().height() + 2 * kPad};
}

void WalkTextStrip::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().base());
  if (text_ == nullptr || text_->empty()) return;
  const QFontMetrics metrics = fontMetrics();
  const auto size = static_cast<qsizetype>(text_->size());
  // A character a byte: only the part in sight is converted.
  const auto piece = [this](qsizetype from, qsizetype length) {
    return QString::fromStdString(
        lab7::ToUtf8(std::string_view(*text_).substr(std::size_t(from), std::size_t(length))));
  };
  // The token, at most a strip wide, and as many characters on each side as
  // a strip of the widest character could show.
  const int room = std::max(1, (width() - 2 * kPad) / std::max(1, metrics.averageCharWidth()));
  // The 1-based [5, 8) becomes byte offsets [4, 7); the cap at size keeps substr from throwing
  // when a position lies past the end.
  const qsizetype from = from_ == 0 ? 0 : std::min<qsizetype>(qsizetype(from_) - 1, size);
  const qsizetype to = from_ == 0 ? 0 : std::min<qsizetype>(qsizetype(to_) - 1, size);
  const qsizetype token_to = std::min<qsizetype>(to, from + room);
  const qsizetype before = std::max<qsizetype>(0, from - room);
  const qsizetype after = std::min<qsizetype>(size, token_to + room);
  const QString left = piece(before, from - before);
  const QString token = piece(from, token_to - from);
  const QString right = piece(token_to, after - token_to);
  const int token_width = metrics.horizontalAdvance(token);
  // The token sits a third of the way in, or where the text starts.
  const int left_width = metrics.horizontalAdvance(left);
  // With 300 pixels inside the padding and a 60-pixel token, x is at most 84: a left piece 200
  // pixels wide then starts at -116 and is cut by the widget's edge, while one of 30 starts
  // exactly at the padding.
  int x = kPad + std::min(left_width, (width() - 2 * kPad - token_width) / 3);
  const int baseline = kPad + metrics.ascent();
  painter.setPen(palette().text().color());
  painter.drawText(x - left_width, baseline, left);
  if (from_ != 0) {
    // An empty token still gets a mark two pixels wide.
    painter.fillRect(QRect(x, kPad, std::max(token_width, 2), metrics.height()),
                     palette().highlight());
  }
  painter.setPen(palette().highlightedText().color());
  painter.drawText(x, baseline, token);
  painter.setPen(palette().text().color());
  painter.drawText(x + token_width, baseline, right);
}
