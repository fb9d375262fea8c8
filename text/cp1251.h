// Conversion between the UTF-8 that the user types and reads and the
// Windows-1251 that the tree core works on, through the C library's iconv.
// Every function throws std::runtime_error when iconv cannot convert
// between the two at all.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace lab7 {

// Converts typed UTF-8 text to Windows-1251 into `cp1251` and returns true.
// Refuses the first character that a tree text cannot hold: returns false
// and puts "Недопустимый символ: «X»." (UTF-8) into `refusal`. X is the
// character, or U+FFFD for bytes that are not UTF-8, or its code, as
// «U+000A», for a control character (codes 0 to 31 but TAB, and 127).
bool EncodeTreeText(std::string_view utf8, std::string& cp1251,
                    std::string& refusal);

// Every Windows-1251 character is in the Basic Multilingual Plane.
inline constexpr std::size_t kMaxUtf8PerChar = 3;

// Writes the UTF-8 form of Windows-1251 text at `out`, which has room for
// kMaxUtf8PerChar bytes per character, and returns the end of what it wrote.
// A byte without a character (0x98) becomes U+FFFD.
char* WriteUtf8(std::string_view cp1251, char* out);

// Appends the UTF-8 form of Windows-1251 text to `out`. A byte without a
// character (0x98) becomes U+FFFD.
void AppendUtf8(std::string_view cp1251, std::string& out);

inline std::string ToUtf8(std::string_view cp1251) {
  std::string out;
  AppendUtf8(cp1251, out);
  return out;
}

}  // namespace lab7
