// The palette's colours as Qt paints them.
#pragma once

#include <QColor>

#include "picture/palette.h"

inline QColor PaletteColour(lab7::palette::Rgb c, int alpha = 255) {
  return QColor(c.red, c.green, c.blue, alpha);
}
