// The colours every picture of the tree is painted in: the form's own (the
// memo's money green, the input box's cream, the form's sky blue, the title
// strip's teal), named here by what each painter uses them for. The SVG, the
// window's picture, its PDF and the step's marks all take them from here.
#pragma once

#include <cstdint>
#include <string>

namespace lab7::palette {

struct Rgb {
  std::uint8_t red, green, blue;
};

inline constexpr Rgb kMoneyGreen{192, 220, 192};
inline constexpr Rgb kCream{255, 251, 240};
inline constexpr Rgb kSkyBlue{166, 202, 240};
inline constexpr Rgb kTeal{0, 128, 128};
inline constexpr Rgb kBlack{0, 0, 0};

// The picture.
inline constexpr Rgb kBackground = kMoneyGreen;
inline constexpr Rgb kSurround = kSkyBlue;  // the window's, around the picture
inline constexpr Rgb kEdge = kBlack;
inline constexpr Rgb kNodeFill = kCream;
inline constexpr Rgb kNodeText = kBlack;
inline constexpr Rgb kLitFill = kTeal;  // the path a click lights
inline constexpr Rgb kLitText = kMoneyGreen;
inline constexpr Rgb kSelectionRing{166, 40, 40};

// The step's marks. Teal is the path a memo line lights; ListPaths' own
// path and marks are violet, so that both show together.
inline constexpr Rgb kCurRing{240, 120, 0};
inline constexpr Rgb kStackTint = kSkyBlue;
inline constexpr Rgb kPathEdge{112, 48, 160};
inline constexpr Rgb kVisitedMark = kPathEdge;
inline constexpr Rgb kVeil = kBackground;

// The colour as SVG and CSS write it: rgb(192,220,192), or black by name.
inline std::string CssRgb(Rgb c) {
  if (c.red == 0 && c.green == 0 && c.blue == 0) return "black";
  return "rgb(" + std::to_string(c.red) + ',' + std::to_string(c.green) + ',' +
         std::to_string(c.blue) + ')';
}

}  // namespace lab7::palette
