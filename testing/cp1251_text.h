// Windows-1251 test data written as UTF-8 in the tests' sources.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "text/cp1251.h"

namespace lab7::testing {

// Windows-1251 bytes of UTF-8 text; a text that cannot be converted fails
// the test that asked.
inline std::string Cp(std::string_view utf8) {
  std::string cp1251;
  RefusedChar refused;
  if (!EncodeTreeText(utf8, cp1251, refused)) {
    ADD_FAILURE() << "test text has no Windows-1251 form: «" << utf8 << "»";
  }
  return cp1251;
}

inline std::vector<std::string> Cp(const std::vector<std::string>& utf8) {
  std::vector<std::string> out;
  for (const auto& s : utf8) out.push_back(Cp(s));
  return out;
}

}  // namespace lab7::testing
