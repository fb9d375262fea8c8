// A count with the Russian noun in the form that goes with it, as the
// window's messages give sizes: «1 имя», «3 имени», «10 имён», «21 путь».
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace lab7 {

// The form of the noun for `n`: `one` for 1, 21, 101, ...; `few` for 2-4,
// 22-24, ...; `many` for the rest (0, 5-20, 11-14 of every hundred).
inline std::string_view RussianNounFor(std::uint64_t n, std::string_view one,
                                       std::string_view few, std::string_view many) {
  const std::uint64_t tens = n % 100, units = n % 10;
  if (tens >= 11 && tens <= 14) return many;
  if (units == 1) return one;
  if (units >= 2 && units <= 4) return few;
  return many;
}

}  // namespace lab7
