#include "window/row_wrap.h"

void WrapRows(std::string_view line, const CharAdvances& advances, float width,
              std::vector<std::uint64_t>& starts) {
  starts.assign(1, 0);
  std::uint64_t row = 0;    // where the current row starts
  std::uint64_t after_space = 0;  // where a row may start after the last spaces
  float x = 0;              // the row's width so far, spaces included
  float word = 0;           // the width since after_space
  for (std::uint64_t i = 0; i < line.size(); ++i) {
    const float advance = AdvanceAt(line[i], x, advances);
    if (IsWrapSpace(line[i])) {
      x += advance;
      after_space = i + 1;
      word = 0;
      continue;
    }
    if (x + advance > width && i > row) {
      if (after_space > row) {
        // The word in progress moves to a row of its own.
        row = after_space;
        starts.push_back(row);
        x = word;
      }
      if (x + advance > width && i > row) {
        // A word wider than a row breaks before this character.
        row = i;
        starts.push_back(row);
        x = 0;
        word = 0;
      }
    }
    x += advance;
    word += advance;
  }
}
