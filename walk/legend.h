// What each mark on a picture of the walks means, in the order a legend
// tells them: the words every front end's legend shows and reads out, UTF-8.
#pragma once

#include <array>
#include <string_view>

namespace lab7 {

enum class LegendMark { kCur, kSelected, kStacked, kPath, kLitPath, kVisited, kVeiled, kStub };
inline constexpr int kLegendMarkCount = 8;

inline constexpr std::array<std::string_view, kLegendMarkCount> kLegendWords = {
    "cur — текущий узел",
    "выбранный узел",
    "узел в стеке",
    "путь ListPaths",
    "путь строки в поле вывода",
    "• пометка «пройден»",
    "ещё не прочитан",
    "пустая ссылка ()",
};

}  // namespace lab7
