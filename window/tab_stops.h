// Where tabs stop in the memo and the input box, as in Qt's own text boxes.
#pragma once

#include <cmath>

// Tabs stop every this many pixels from a line's start.
constexpr double kTabStopDistance = 80;

// The first stop past `x` pixels from a line's start.
inline double NextTabStop(double x) {
  return (std::floor(x / kTabStopDistance) + 1) * kTabStopDistance;
}
