#include "text/cp1251.h"

#include <iconv.h>
#include <sys/mman.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <new>
#include <stdexcept>
#include <vector>

namespace lab7 {
namespace {

constexpr std::string_view kReplacementChar = "\xEF\xBF\xBD";  // U+FFFD

// The C library loads a converter's module when it is first opened and, if
// it cannot map the module, says EINVAL as for a pair it does not know.
// Where even a few megabytes cannot be mapped, memory is what is lacking.
bool RoomToLoadAConverter() {
  constexpr std::size_t kProbe = std::size_t{8} << 20;
  void* probe = mmap(nullptr, kProbe, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (probe == MAP_FAILED) return false;
  munmap(probe, kProbe);
  return true;
}

// One iconv conversion state, closed when it goes out of scope.
class Iconv {
 public:
  Iconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {
    if (cd_ == reinterpret_cast<iconv_t>(-1)) {
      if (errno == ENOMEM || !RoomToLoadAConverter()) throw std::bad_alloc();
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

// Every Windows-1251 character is in the Basic Multilingual Plane.
constexpr std::size_t kMaxUtf8PerChar = 3;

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
  // The byte for each character of three UTF-8 bytes, keyed by those
  // bytes, in the order of the keys.
  struct Entry {
    std::uint32_t key;
    unsigned char byte;
  };
  std::vector<Entry> three_byte;
  // The same for two-byte characters, indexed by the low five bits of the
  // lead byte and the low six of the next; 0 where there is no character
  // (no two-byte character has code 0).
  unsigned char two_byte[32 * 64];

  static std::uint32_t Key(const char* bytes) {
    std::uint32_t key = 0;
    for (std::size_t i = 0; i < 3; ++i) {
      key = key << 8 | static_cast<unsigned char>(bytes[i]);
    }
    return key;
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
    for (int c = 0x80; c < 256; ++c) {
      const auto& u = t.utf8[c];
      if (u.length == 3) {
        t.three_byte.push_back(
            {Windows1251Tables::Key(u.bytes), static_cast<unsigned char>(c)});
      } else if (u.length == 2) {
        t.two_byte[(u.bytes[0] & 0x1F) << 6 | (u.bytes[1] & 0x3F)] =
            static_cast<unsigned char>(c);
      }
    }
    std::sort(t.three_byte.begin(), t.three_byte.end(),
              [](const auto& a, const auto& b) { return a.key < b.key; });
    return t;
  }();
  return tables;
}

// A control character that a name may not hold: codes 0 to 31 but TAB, and
// 127. Codes 0 and 1 are the reader's own tokens; the others would break a
// listing's lines or reach a terminal raw. They are the same codes in
// Unicode and in Windows-1251, and in UTF-8 such a byte is always the whole
// character.
bool IsControlChar(char c) {
  const auto code = static_cast<unsigned char>(c);
  return (code < 0x20 && c != '\t') || code == 0x7F;
}

// How many of the 16 bytes from `at` are printable ASCII, 0x20 to 0x7E,
// before the first that is not. Where SSE2 is, one compare looks at all 16,
// so the mostly ASCII text of a tree converts faster than by the loop.
std::size_t PrintableAsciiRun(const char* at) {
#if defined(__SSE2__)
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
  // As signed bytes, printable ASCII lies above 0x1F and below 0x7F; every
  // byte from 0x80 up is negative.
  const __m128i printable = _mm_and_si128(_mm_cmpgt_epi8(bytes, _mm_set1_epi8(0x1F)),
                                          _mm_cmplt_epi8(bytes, _mm_set1_epi8(0x7F)));
  const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(printable));
  // A whole run is the common case, and a constant step lets the next one
  // start before this one is counted.
  if (mask == 0xFFFF) return 16;
  return static_cast<std::size_t>(__builtin_ctz(~mask));
#else
  std::size_t n = 0;
  while (n < 16 && at[n] >= 0x20 && at[n] < 0x7F) ++n;
  return n;
#endif
}

// Whether the word's bytes all lie in 0x20 to 0x7E: none has its high bit
// set, none is 0x7F (which 1 more would carry into the high bit), and none
// is below 0x20 (which 0x20 less would borrow into it).
template <typename Word>
bool PrintableAsciiWord(Word word) {
  constexpr Word kOnes = ~Word{0} / 0xFF;
  return ((word | (word + kOnes) | ((word - 0x20 * kOnes) & ~word)) & (0x80 * kOnes)) == 0;
}

// Whether a text of at most 16 bytes is printable ASCII throughout, as a
// small tree's line mostly is: two overlapping words, no loop, no table.
bool ShortPrintableAscii(std::string_view text) {
  const char* const at = text.data();
  const std::size_t size = text.size();
  if (size >= 8) {
    std::uint64_t head, tail;
    std::memcpy(&head, at, 8);
    std::memcpy(&tail, at + size - 8, 8);
    return PrintableAsciiWord(head) && PrintableAsciiWord(tail);
  }
  if (size >= 4) {
    std::uint32_t head, tail;
    std::memcpy(&head, at, 4);
    std::memcpy(&tail, at + size - 4, 4);
    return PrintableAsciiWord(head) && PrintableAsciiWord(tail);
  }
  for (std::size_t i = 0; i < size; ++i) {
    if (at[i] < 0x20 || at[i] >= 0x7F) return false;
  }
  return true;
}

// Where converted bytes go: into a buffer, or nowhere when only the check
// that everything converts is wanted.
struct Nowhere {};

void Put(char*& out, char c) { *out++ = c; }
void Put(Nowhere&, char) {}
// Copies the first `n` of the 16 bytes at `run`; `out` has room for 16.
void PutRun(char*& out, const char* run, std::size_t n) {
  std::memcpy(out, run, 16);
  out += n;
}
void PutRun(Nowhere&, const char*, std::size_t) {}

// Copies runs of printable ASCII from `at` to `out`, up to 16 bytes a step
// (a generated tree's text then converts in a third of the time, either
// way: BM_CheckTreeText, BM_AppendUtf8), and hands everything else to
// `convert`, which converts one character, advancing both, or returns false
// to stop. False when `convert` stopped.
// `out` must have room for 16 bytes wherever a step of 16 starts, as it has
// when the output takes at least a byte for each byte read.
template <typename Out, typename Convert>
bool ConvertWithAsciiRuns(const char*& at, const char* end, Out& out,
                          Convert convert) {
  while (at != end) {
    // A text of Cyrillic letters seldom has a run: one byte tells.
    if (static_cast<unsigned char>(*at) < 0x80 && end - at >= 16) {
      if (const std::size_t run = PrintableAsciiRun(at); run > 0) {
        PutRun(out, at, run);
        at += run;
        continue;
      }
    }
    if (!convert(at, out)) return false;
  }
  return true;
}

// The lookup's conversion of UTF-8 to Windows-1251, written to `out`, a
// buffer with room for as many bytes as `utf8` has, or nowhere; false on
// anything it does not know and on a control character, which iconv then
// sorts out.
template <typename Out>
bool ConvertByLookup(std::string_view utf8, Out& out) {
  const Windows1251Tables& t = Tables();
  const char* at = utf8.data();
  const char* const end = at + utf8.size();
  return ConvertWithAsciiRuns(
      at, end, out, [&](const char*& from, Out& to) {
        const auto lead = static_cast<unsigned char>(*from);
        if (lead < 0x80) {
          if (IsControlChar(*from)) return false;
          Put(to, *from++);
          return true;
        }
        const std::size_t length = lead >= 0xE0 ? 3 : 2;
        if (end - from < static_cast<std::ptrdiff_t>(length)) return false;
        if (length == 2) {
          const auto next = static_cast<unsigned char>(from[1]);
          if (lead < 0xC2 || (next & 0xC0) != 0x80) return false;
          const unsigned char byte = t.two_byte[(lead & 0x1F) << 6 | (next & 0x3F)];
          if (byte == 0) return false;
          Put(to, static_cast<char>(byte));
          from += 2;
          return true;
        }
        const std::uint32_t key = Windows1251Tables::Key(from);
        const auto found = std::lower_bound(
            t.three_byte.begin(), t.three_byte.end(), key,
            [](const auto& entry, std::uint32_t k) { return entry.key < k; });
        if (found == t.three_byte.end() || found->key != key) return false;
        Put(to, static_cast<char>(found->byte));
        from += length;
        return true;
      });
}

bool EncodeByLookup(std::string_view utf8, std::string& cp1251) {
  cp1251.resize(utf8.size());  // never more bytes than UTF-8
  char* out = cp1251.data();
  if (!ConvertByLookup(utf8, out)) return false;
  cp1251.resize(static_cast<std::size_t>(out - cp1251.data()));
  return true;
}

// The code points with no visible form, first and last, rising: generated
// at build time from ICU's character classes (text/char_classes_gen.cpp),
// so that a build without ICU names the same characters by their code.
struct CodeRange {
  char32_t first, last;
};
constexpr CodeRange kNoVisibleForm[] = {
#include "char_classes.inc"
};

// Decodes the UTF-8 character at `at`, of which `length` (1 to 4) bytes are
// there: its code point and byte count, or none with the count of bytes of
// an ill-formed sequence that belong together, its longest start that could
// begin a character (Unicode's "maximal subpart", as ICU's decoder takes it).
struct DecodedChar {
  std::optional<char32_t> code;
  std::size_t bytes;
};
DecodedChar DecodeUtf8(const unsigned char* at, std::size_t length) {
  const unsigned char lead = at[0];
  if (lead < 0x80) return {lead, 1};
  std::size_t need;
  char32_t code;
  unsigned char low = 0x80, high = 0xBF;  // the second byte's bounds
  if (lead >= 0xC2 && lead <= 0xDF) {
    need = 1, code = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    need = 2, code = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    need = 3, code = lead & 0x07;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;  // nothing past U+10FFFF
  } else {
    return {std::nullopt, 1};
  }
  std::size_t i = 1;
  for (; i <= need; ++i) {
    if (i >= length) return {std::nullopt, i};
    const unsigned char next = at[i];
    if (i == 1 ? (next < low || next > high) : (next & 0xC0) != 0x80) {
      return {std::nullopt, i};
    }
    code = code << 6 | (next & 0x3F);
  }
  return {code, i};
}

// The character that begins at `offset` of `utf8`, which is short of its
// end: a code point with its bytes, or the bytes that are not UTF-8 there.
RefusedChar CharAt(std::string_view utf8, std::size_t offset) {
  const DecodedChar c =
      DecodeUtf8(reinterpret_cast<const unsigned char*>(utf8.data() + offset),
                 std::min<std::size_t>(4, utf8.size() - offset));
  RefusedChar refused;
  refused.offset = offset;
  refused.bytes.assign(utf8.substr(offset, c.bytes));
  refused.code = c.code;
  return refused;
}

// iconv's conversion, which also finds the first character that the tree
// cannot hold: returns where it begins in `utf8`, or npos when there is
// none.
std::size_t EncodeByIconv(std::string_view utf8, std::string& cp1251) {
  cp1251.assign(utf8.size(), '\0');
  char* out = cp1251.data();
  std::size_t room = cp1251.size();
  std::string_view rest = utf8;
  // Opened for each text: only a text that the lookup does not know comes
  // here, and a converter kept for the thread would need a destructor at
  // the thread's exit, which the C library may fail to register when
  // memory is short, and then aborts.
  Iconv to_cp1251("CP1251", "UTF-8");
  const int error = to_cp1251.Convert(rest, out, room);
  cp1251.resize(cp1251.size() - room);
  const std::size_t converted = utf8.size() - rest.size();
  std::size_t first =
      error != 0 && !rest.empty() ? converted : std::string_view::npos;

  // glibc's iconv drops some characters without a word (the tag characters
  // U+E0000 to U+E007F), so what it converted must come back as typed.
  const std::string back = ToUtf8(cp1251);
  const std::string_view typed = utf8.substr(0, converted);
  if (back != typed) {
    std::size_t differ = static_cast<std::size_t>(
        std::mismatch(typed.begin(), typed.end(), back.begin(), back.end()).first -
        typed.begin());
    if (differ == typed.size() && differ > 0) --differ;  // it added at the end
    while (differ > 0 && (static_cast<unsigned char>(typed[differ]) & 0xC0) == 0x80) {
      --differ;
    }
    first = std::min(first, differ);
  }
  const auto control = std::find_if(utf8.begin(), utf8.end(), IsControlChar);
  if (control != utf8.end()) {
    first = std::min(first, static_cast<std::size_t>(control - utf8.begin()));
  }
  return first;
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

// Writes the UTF-8 form of Windows-1251 text at `out`, which has room for
// kMaxUtf8PerChar bytes per character, and returns the end of what it wrote.
char* WriteUtf8(std::string_view cp1251, char* out) {
  const Windows1251Tables& t = Tables();
  const char* at = cp1251.data();
  ConvertWithAsciiRuns(at, at + cp1251.size(), out,
                       [&t](const char*& from, char*& to) {
                         to = PutUtf8(t, *from++, to);
                         return true;
                       });
  return out;
}

// iconv's answer for a text that the lookup could not take: true with the
// conversion in `converted`, or false with the first character refused.
bool EncodeOrRefuseByIconv(std::string_view utf8, std::string& converted,
                           RefusedChar& refused) {
  const std::size_t first = EncodeByIconv(utf8, converted);
  if (first == std::string_view::npos) return true;
  refused = CharAt(utf8, first);
  return false;
}

}  // namespace

bool EncodeTreeText(std::string_view utf8, std::string& cp1251,
                    RefusedChar& refused) {
  std::string converted;
  if (!EncodeByLookup(utf8, converted) &&
      !EncodeOrRefuseByIconv(utf8, converted, refused)) {
    return false;
  }
  cp1251 = std::move(converted);
  return true;
}

bool CheckTreeText(std::string_view utf8, RefusedChar& refused) {
  // A short text, such as a small tree's line, may be printable ASCII
  // throughout, which needs no table; the lookup goes on from the first
  // other byte, or from the 16th, where its own runs of 16 pay. The tables
  // are made first all the same: a converter that cannot be opened is
  // reported on the first text, whatever it holds.
  Tables();
  if (utf8.size() <= 16 && ShortPrintableAscii(utf8)) return true;
  const std::size_t head = std::min<std::size_t>(utf8.size(), 16);
  std::size_t ascii = 0;
  while (ascii < head && utf8[ascii] >= 0x20 && utf8[ascii] < 0x7F) ++ascii;
  if (ascii == utf8.size()) return true;
  Nowhere out;
  if (ConvertByLookup(utf8.substr(ascii), out)) return true;
  // What the lookup does not know, iconv decides, and finds the character.
  std::string converted;
  return EncodeOrRefuseByIconv(utf8, converted, refused);
}

bool HasNoVisibleForm(char32_t c) {
  const auto after = std::upper_bound(
      std::begin(kNoVisibleForm), std::end(kNoVisibleForm), c,
      [](char32_t code, const CodeRange& range) { return code < range.first; });
  return after != std::begin(kNoVisibleForm) && c <= std::prev(after)->last;
}

std::string ShownForm(const RefusedChar& refused) {
  if (!refused.code) return std::string(kReplacementChar);
  if (!HasNoVisibleForm(*refused.code)) return refused.bytes;
  char code[16];
  std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(*refused.code));
  return code;
}

void AppendUtf8(std::string_view cp1251, std::string& out) {
  const std::size_t start = out.size();
  out.resize(start + kMaxUtf8PerChar * cp1251.size());
  char* const end = WriteUtf8(cp1251, out.data() + start);
  out.resize(static_cast<std::size_t>(end - out.data()));
}

}  // namespace lab7
