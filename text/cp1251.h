// Conversion between the UTF-8 that the user types and reads and the
// Windows-1251 that the tree core works on, through the C library's iconv.
// Every function throws std::runtime_error when iconv cannot convert
// between the two at all, and std::bad_alloc when it cannot for lack of
// memory.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace lab7 {

// A character that a tree text cannot hold, as it stood in the typed text.
struct RefusedChar {
  std::size_t offset = 0;        // of its first byte
  std::string bytes;             // its UTF-8, or the bytes that are not UTF-8
  std::optional<char32_t> code;  // its code point; none for such bytes
};

// Converts typed UTF-8 text to Windows-1251 into `cp1251` and returns true.
// Otherwise returns false with the first character that a tree text cannot
// hold in `refused`, and leaves `cp1251` as it was: a character with no
// Windows-1251 code, a control character (codes 0 to 31 but TAB, and 127),
// or bytes that are not UTF-8. What it accepts comes back from ToUtf8 as it
// was typed, byte for byte.
bool EncodeTreeText(std::string_view utf8, std::string& cp1251,
                    RefusedChar& refused);

// The same check as EncodeTreeText, with the same answer, for a reader that
// takes the UTF-8 as it is: nothing is converted or written.
bool CheckTreeText(std::string_view utf8, RefusedChar& refused);

// Whether `c` has no visible form on its own, so that a message must name
// it by its code: the controls, format characters, line and paragraph
// separators, private-use and unassigned codes, every space but U+0020, the
// default ignorable code points (U+034F, U+FE0F), the combining marks,
// spacing ones too, and the enclosing marks (U+0300, U+0903, U+20DD), the
// Hangul fillers (U+115F, U+1160, U+3164, U+FFA0) and the empty Braille
// pattern U+2800.
bool HasNoVisibleForm(char32_t c);

// How a message names a refused character (UTF-8): the character itself,
// U+FFFD for bytes that are not UTF-8, or its code as "U+000A" when it has
// no visible form.
std::string ShownForm(const RefusedChar& refused);

// Appends the UTF-8 form of Windows-1251 text to `out`. A byte without a
// character (0x98) becomes U+FFFD.
void AppendUtf8(std::string_view cp1251, std::string& out);

inline std::string ToUtf8(std::string_view cp1251) {
  std::string out;
  AppendUtf8(cp1251, out);
  return out;
}

}  // namespace lab7
