#include "text/cp1251.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "tree/reader.h"

namespace lab7 {
namespace {

constexpr std::string_view kReplacementChar = "\xEF\xBF\xBD";  // U+FFFD

// One iconv conversion state, closed when it goes out of scope.
class Iconv {
 public:
  Iconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {
    if (cd_ == reinterpret_cast<iconv_t>(-1)) {
      throw std::runtime_error(std::string("cannot open the text converter from ") +
                               from + " to " + to + " (iconv): " +
                               std::strerror(errno));
    }
  }
  Iconv(const Iconv&) = delete;
  Iconv& operator=(const Iconv&) = delete;
  ~Iconv() { iconv_close(cd_); }

  // Converts as much of `in` as it can into `out` (whose size is the room
  // left), advancing both, from the initial state. Returns 0 or the errno
  // that stopped it. A C library may replace a character that it cannot
  // convert and count it in its result: that counts as a failure too.
  int Convert(std::string_view& in, char*& out, std::size_t& room) {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char* src = const_cast<char*>(in.data());
    std::size_t left = in.size();
    const std::size_t rc = iconv(cd_, &src, &left, &out, &room);
    const int error = rc == static_cast<std::size_t>(-1) ? errno
                      : rc != 0                          ? EILSEQ
                                                         : 0;
    in.remove_prefix(in.size() - left);
    return error;
  }

 private:
  iconv_t cd_;
};

// The converters, opened once and kept: a caller may convert many texts.
Iconv& Utf8ToCp1251() {
  thread_local Iconv converter("CP1251", "UTF-8");
  return converter;
}

Iconv& Utf8ToUtf32() {
  thread_local Iconv converter("UTF-32LE", "UTF-8");
  return converter;
}

// Windows-1251 has one byte per character, so asking iconv once for each of
// the 256 bytes gives its whole answer, both ways. Text of any size then
// converts by lookup, many times faster than through iconv; whatever the
// lookup does not know goes to iconv itself.
struct Windows1251Tables {
  struct Utf8Char {
    char bytes[kMaxUtf8PerChar];
    unsigned char length;  // 0: the byte has no character
  };
  Utf8Char utf8[256];
  bool ascii_unchanged;  // bytes below 0x80 stand for themselves both ways
  // The byte for each character of two or three UTF-8 bytes, keyed by those
  // bytes, in the order of the keys.
  struct Entry {
    std::uint32_t key;
    unsigned char byte;
  };
  std::vector<Entry> multibyte;
  // The same for two-byte characters, indexed by the low five bits of the
  // lead byte and the low six of the next; 0 where there is no character
  // (no two-byte character has code 0).
  unsigned char two_byte[32 * 64];

  static std::uint32_t Key(const char* bytes, std::size_t length) {
    std::uint32_t key = 0;
    for (std::size_t i = 0; i < length; ++i) {
      key = key << 8 | static_cast<unsigned char>(bytes[i]);
    }
    return key | static_cast<std::uint32_t>(length) << 24;
  }
};

const Windows1251Tables& Tables() {
  static const Windows1251Tables tables = [] {
    Windows1251Tables t{};
    Iconv decoder("UTF-8", "CP1251");
    for (int c = 0; c < 256; ++c) {
      const char byte = static_cast<char>(c);
      std::string_view in(&byte, 1);
      char* out = t.utf8[c].bytes;
      std::size_t room = sizeof t.utf8[c].bytes;
      const bool converted = decoder.Convert(in, out, room) == 0 && in.empty();
      t.utf8[c].length =
          converted ? static_cast<unsigned char>(kMaxUtf8PerChar - room) : 0;
    }
    t.ascii_unchanged = true;
    for (int c = 0; c < 0x80; ++c) {
      t.ascii_unchanged &= t.utf8[c].length == 1 && t.utf8[c].bytes[0] == c;
    }
    for (int c = 0x80; c < 256; ++c) {
      if (t.utf8[c].length >= 2) {
        t.multibyte.push_back(
            {Windows1251Tables::Key(t.utf8[c].bytes, t.utf8[c].length),
             static_cast<unsigned char>(c)});
      }
    }
    std::sort(t.multibyte.begin(), t.multibyte.end(),
              [](const auto& a, const auto& b) { return a.key < b.key; });
    for (int c = 0x80; c < 256; ++c) {
      const auto& u = t.utf8[c];
      if (u.length == 2) {
        t.two_byte[(u.bytes[0] & 0x1F) << 6 | (u.bytes[1] & 0x3F)] =
            static_cast<unsigned char>(c);
      }
    }
    return t;
  }();
  return tables;
}

// A control character that a name may not hold: codes 0 to 31 but TAB, and
// 127. Codes 0 and 1 are the reader's own tokens; the others would break a
// listing's lines or reach a terminal raw. They are the same codes in
// Unicode and in Windows-1251.
bool IsControlChar(char c) {
  const auto code = static_cast<unsigned char>(c);
  return (code < 0x20 && c != '\t') || code == 0x7F;
}

// Where the first control character stands in Windows-1251 text, or nullptr.
const char* FindControlChar(std::string_view cp1251) {
  const auto found = std::find_if(cp1251.begin(), cp1251.end(), IsControlChar);
  return found == cp1251.end() ? nullptr : &*found;
}

// How a refusal names a control character, which has no visible form.
std::string CodeOf(char c) {
  char code[8];
  std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned char>(c));
  return code;
}

// Eight bytes that are all printable ASCII, 0x20 to 0x7E: no high bit, none
// below 0x20 (the subtraction borrows into the high bit), no 0x7F (the
// addition carries into it). A control character anywhere falls through.
bool AllPrintableAscii(const char* at) {
  constexpr std::uint64_t kOnes = 0x0101010101010101u;
  constexpr std::uint64_t kHighBits = 0x8080808080808080u;
  std::uint64_t word;
  std::memcpy(&word, at, sizeof word);
  return ((word | (word + kOnes) | ((word - 0x20 * kOnes) & ~word)) & kHighBits) == 0;
}

// Copies runs of eight printable ASCII bytes from `at` to `out` when
// `ascii_runs`, and hands everything else to `convert`, which converts one
// character, advancing both, or returns false to stop. False when `convert`
// stopped.
template <typename Convert>
bool ConvertWithAsciiRuns(bool ascii_runs, const char*& at, const char* end,
                          char*& out, Convert convert) {
  while (at != end) {
    if (ascii_runs && end - at >= 8 && AllPrintableAscii(at)) {
      std::memcpy(out, at, 8);
      out += 8;
      at += 8;
    } else if (!convert(at, out)) {
      return false;
    }
  }
  return true;
}

// The lookup's conversion of UTF-8 to Windows-1251; false on anything it
// does not know and on a control character, which iconv then sorts out.
bool EncodeByLookup(std::string_view utf8, std::string& cp1251) {
  const Windows1251Tables& t = Tables();
  if (!t.ascii_unchanged) return false;
  cp1251.resize(utf8.size());  // never more bytes than UTF-8
  char* out = cp1251.data();
  const char* at = utf8.data();
  const char* const end = at + utf8.size();
  const bool known = ConvertWithAsciiRuns(
      true, at, end, out, [&](const char*& from, char*& to) {
        const auto lead = static_cast<unsigned char>(*from);
        if (lead < 0x80) {
          if (IsControlChar(*from)) return false;
          *to++ = *from++;
          return true;
        }
        const std::size_t length = lead >= 0xE0 ? 3 : 2;
        if (end - from < static_cast<std::ptrdiff_t>(length)) return false;
        if (length == 2) {
          const auto next = static_cast<unsigned char>(from[1]);
          if (lead < 0xC2 || (next & 0xC0) != 0x80) return false;
          const unsigned char byte = t.two_byte[(lead & 0x1F) << 6 | (next & 0x3F)];
          if (byte == 0) return false;
          *to++ = static_cast<char>(byte);
          from += 2;
          return true;
        }
        const std::uint32_t key = Windows1251Tables::Key(from, length);
        const auto found = std::lower_bound(
            t.multibyte.begin(), t.multibyte.end(), key,
            [](const auto& entry, std::uint32_t k) { return entry.key < k; });
        if (found == t.multibyte.end() || found->key != key) return false;
        *to++ = static_cast<char>(found->byte);
        from += length;
        return true;
      });
  if (!known) return false;
  cp1251.resize(static_cast<std::size_t>(out - cp1251.data()));
  return true;
}

// The UTF-8 bytes of the character that `rest` begins with, or U+FFFD when
// it does not begin with valid UTF-8.
std::string_view FirstChar(std::string_view rest) {
  char buffer[4];
  char* out = buffer;
  std::size_t room = sizeof buffer;
  std::string_view in = rest;
  const int error = Utf8ToUtf32().Convert(in, out, room);
  if (room == 0 && (error == 0 || error == E2BIG)) {
    return rest.substr(0, rest.size() - in.size());
  }
  return kReplacementChar;
}

// iconv's conversion, which also finds the first character that the tree
// cannot hold: returns how the refusal names it (UTF-8), or an empty string
// when there is none.
std::string EncodeByIconv(std::string_view utf8, std::string& cp1251) {
  cp1251.assign(utf8.size(), '\0');
  char* out = cp1251.data();
  std::size_t room = cp1251.size();
  std::string_view rest = utf8;
  const int error = Utf8ToCp1251().Convert(rest, out, room);
  cp1251.resize(cp1251.size() - room);
  // What iconv converted lies before where it stopped.
  if (const char* control = FindControlChar(cp1251)) return CodeOf(*control);
  return error != 0 ? std::string(FirstChar(rest)) : std::string();
}

char* PutUtf8(const Windows1251Tables& t, char c, char* out) {
  const auto& to = t.utf8[static_cast<unsigned char>(c)];
  if (to.length == 0) {
    std::memcpy(out, kReplacementChar.data(), kReplacementChar.size());
    return out + kReplacementChar.size();
  }
  std::memcpy(out, to.bytes, sizeof to.bytes);
  return out + to.length;
}

}  // namespace

bool EncodeTreeText(std::string_view utf8, std::string& cp1251,
                    std::string& refusal) {
  std::string converted;
  if (!EncodeByLookup(utf8, converted)) {
    const std::string bad = EncodeByIconv(utf8, converted);
    if (!bad.empty()) {
      refusal.clear();
      AppendUtf8(InvalidCharMessagePrefix, refusal);
      refusal.append(bad);
      AppendUtf8(InvalidCharMessageSuffix, refusal);
      return false;
    }
  }
  cp1251 = std::move(converted);
  return true;
}

char* WriteUtf8(std::string_view cp1251, char* out) {
  const Windows1251Tables& t = Tables();
  const char* at = cp1251.data();
  ConvertWithAsciiRuns(t.ascii_unchanged, at, at + cp1251.size(), out,
                       [&t](const char*& from, char*& to) {
                         to = PutUtf8(t, *from++, to);
                         return true;
                       });
  return out;
}

void AppendUtf8(std::string_view cp1251, std::string& out) {
  const std::size_t start = out.size();
  out.resize(start + kMaxUtf8PerChar * cp1251.size());
  char* const end = WriteUtf8(cp1251, out.data() + start);
  out.resize(static_cast<std::size_t>(end - out.data()));
}

}  // namespace lab7
