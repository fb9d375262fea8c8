#include "window/tree_window/window_place.h"

#include <algorithm>
#include <array>

namespace {

constexpr int kGap = 8;  // between the owner's frame and the window's

int Clamped(int at, int length, int low, int high_end) {
  return std::max(low, std::min(at, high_end - length));
}

}  // namespace

QRect PlaceBeside(const QRect& owner, QSize wanted, QSize least, const QRect& available,
                  const QMargins& frame) {
  const QSize edges(frame.left() + frame.right(), frame.top() + frame.bottom());
  const QSize most = available.size();
  const QSize want = (wanted + edges).boundedTo(most);
  const QSize need = (least + edges).boundedTo(most);
  const int right_end = available.x() + available.width();
  const int bottom_end = available.y() + available.height();

  // The room each side of the owner leaves, and where a window there starts.
  struct Side {
    QRect room;
    bool after;  // the window hugs the owner from after it (right, below)
  };
  const std::array<Side, 4> sides = {{
      {QRect(QPoint(owner.right() + 1 + kGap, available.y()),
             QPoint(right_end - 1, bottom_end - 1)), true},
      {QRect(available.topLeft(), QPoint(owner.left() - 1 - kGap, bottom_end - 1)), false},
      {QRect(QPoint(available.x(), owner.bottom() + 1 + kGap),
             QPoint(right_end - 1, bottom_end - 1)), true},
      {QRect(available.topLeft(), QPoint(right_end - 1, owner.top() - 1 - kGap)), false},
  }};
  const Side* best = nullptr;
  QSize best_size;
  for (const Side& side : sides) {
    if (side.room.width() < need.width() || side.room.height() < need.height()) continue;
    const QSize size = want.boundedTo(side.room.size());
    if (best == nullptr || size.width() * qint64{size.height()} >
                               best_size.width() * qint64{best_size.height()}) {
      best = &side;
      best_size = size;
    }
  }
  if (best == nullptr) {
    // No side has room: the window keeps to the screen's edge on the side
    // with the most room, as narrow as it may be, so that it covers as
    // little of the owner as it can.
    const Side& side = sides[0].room.width() >= sides[1].room.width() ? sides[0] : sides[1];
    const int width = std::max(need.width(), std::min(want.width(), side.room.width()));
    const int x = side.after ? right_end - width : available.x();
    return QRect(x, Clamped(owner.y(), want.height(), available.y(), bottom_end), width,
                 want.height());
  }
  const bool beside = best == &sides[0] || best == &sides[1];
  QPoint at;
  if (beside) {
    at.setX(best->after ? best->room.x() : best->room.x() + best->room.width() - best_size.width());
    at.setY(Clamped(owner.y(), best_size.height(), available.y(), bottom_end));
  } else {
    at.setX(Clamped(owner.x(), best_size.width(), available.x(), right_end));
    at.setY(best->after ? best->room.y()
                        : best->room.y() + best->room.height() - best_size.height());
  }
  return QRect(at, best_size);
}
