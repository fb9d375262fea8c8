// Where a second window opens: beside the window it belongs to, inside the
// screen's available area, never larger than that area.
#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

// The frame's place (the window with the window manager's frame `frame`
// around it) for a window that wants `wanted` and needs at least `least`,
// opened beside `owner` (a frame's place too) on a screen whose available
// area is `available`. Beside means on the side (right, left, below, above)
// with the most room that holds `least`, as large as `wanted` where that
// room allows; where no side holds it, the window keeps to the screen's
// edge on the side of the most room and covers as little of the owner as
// `least` lets it. The returned size is the frame's, so at
// least least + frame and at most available's, whichever is smaller.
QRect PlaceBeside(const QRect& owner, QSize wanted, QSize least, const QRect& available,
                  const QMargins& frame);
