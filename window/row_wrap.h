// Word wrap of one line of Windows-1251 text into rows of a given width.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "window/tab_stops.h"

// The width of each of the 256 characters, in pixels.
using CharAdvances = std::array<float, 256>;

// How wide `c` is when it starts `x` pixels from its row's start: a tab
// reaches the next stop.
inline float AdvanceAt(char c, float x, const CharAdvances& advances) {
  if (c == '\t') return static_cast<float>(NextTabStop(x) - x);
  return advances[static_cast<unsigned char>(c)];
}

// The row starts of `line` (the first is 0) for rows at most `width` wide.
// A row breaks after a run of spaces or tabs, which may hang past the width
// (a tab reaches its stop); only a word wider than a row breaks inside it,
// and every row holds at least one character. Nothing else is a place to break, so " -> " is never
// split after its "-".
void WrapRows(std::string_view line, const CharAdvances& advances, float width,
              std::vector<std::uint64_t>& starts);

inline bool IsWrapSpace(char c) { return c == ' ' || c == '\t'; }
