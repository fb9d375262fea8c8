#include "text/cp1251.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "tree/reader.h"

namespace lab7 {
namespace {

constexpr std::string_view kReplacementChar = "\xEF\xBF\xBD";  // U+FFFD

// One iconv conversion state, closed when it goes out of scope.
class Iconv {
 public:
  Iconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {
    if (cd_ == reinterpret_cast<iconv_t>(-1)) {
      throw std::runtime_error(std::string("iconv cannot convert ") + from +
                               " to " + to);
    }
  }
  Iconv(const Iconv&) = delete;
  Iconv& operator=(const Iconv&) = delete;
  ~Iconv() { iconv_close(cd_); }

  // Converts as much of `in` as it can into `out` (whose size is the room
  // left), advancing both. Returns 0 or the errno that stopped it.
  int Convert(std::string_view& in, char*& out, std::size_t& room) {
    char* src = const_cast<char*>(in.data());
    std::size_t left = in.size();
    const std::size_t rc = iconv(cd_, &src, &left, &out, &room);
    const int error = rc == static_cast<std::size_t>(-1) ? errno : 0;
    in.remove_prefix(in.size() - left);
    return error;
  }

 private:
  iconv_t cd_;
};

// The UTF-8 bytes of the character that `rest` begins with, or U+FFFD when
// it does not begin with valid UTF-8.
std::string_view FirstChar(std::string_view rest) {
  Iconv decoder("UTF-32LE", "UTF-8");
  char buffer[4];
  char* out = buffer;
  std::size_t room = sizeof buffer;
  std::string_view in = rest;
  const int error = decoder.Convert(in, out, room);
  if (room == 0 && (error == 0 || error == E2BIG)) {
    return rest.substr(0, rest.size() - in.size());
  }
  return kReplacementChar;
}

// Windows-1251 has one byte per character, so asking the converter once for
// each of the 256 bytes gives its whole answer: output of any size then
// converts by lookup, many times faster than iconv call by call.
struct DecodeTable {
  struct Char {
    char bytes[3];
    unsigned char length;
  };
  Char utf8[256];
  bool ascii_unchanged;  // bytes below 0x80 stand for themselves
};

const DecodeTable& Windows1251Decoding() {
  static const DecodeTable table = [] {
    DecodeTable t{};
    Iconv decoder("UTF-8", "CP1251");
    for (int c = 0; c < 256; ++c) {
      const char byte = static_cast<char>(c);
      std::string_view in(&byte, 1);
      char* out = t.utf8[c].bytes;
      std::size_t room = sizeof t.utf8[c].bytes;
      if (decoder.Convert(in, out, room) != 0 || !in.empty()) {
        std::memcpy(t.utf8[c].bytes, kReplacementChar.data(), 3);
        room = 0;
      }
      t.utf8[c].length =
          static_cast<unsigned char>(sizeof t.utf8[c].bytes - room);
    }
    t.ascii_unchanged = true;
    for (int c = 0; c < 0x80; ++c) {
      t.ascii_unchanged &= t.utf8[c].length == 1 && t.utf8[c].bytes[0] == c;
    }
    return t;
  }();
  return table;
}

}  // namespace

bool EncodeTreeText(std::string_view utf8, std::string& cp1251,
                    std::string& refusal) {
  std::string converted(utf8.size(), '\0');  // never more bytes than UTF-8
  char* out = converted.data();
  std::size_t room = converted.size();
  std::string_view rest = utf8;
  const int error = Iconv("CP1251", "UTF-8").Convert(rest, out, room);
  converted.resize(converted.size() - room);

  std::string_view bad;
  for (char c : converted) {
    if (IsReservedChar(c)) {
      bad = c == EmptyToken[0] ? EmptyToken : EndToken;  // same in UTF-8
      break;
    }
  }
  if (bad.empty() && error != 0) bad = FirstChar(rest);
  if (bad.empty()) {
    cp1251 = std::move(converted);
    return true;
  }
  refusal.clear();
  AppendUtf8(InvalidCharMessagePrefix, refusal);
  refusal.append(bad);
  AppendUtf8(InvalidCharMessageSuffix, refusal);
  return false;
}

char* WriteUtf8(std::string_view cp1251, char* out) {
  const DecodeTable& table = Windows1251Decoding();
  for (const char c : cp1251) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80 && table.ascii_unchanged) {
      *out++ = c;
    } else {
      const DecodeTable::Char& to = table.utf8[byte];
      std::memcpy(out, to.bytes, sizeof to.bytes);
      out += to.length;
    }
  }
  return out;
}

void AppendUtf8(std::string_view cp1251, std::string& out) {
  const std::size_t start = out.size();
  out.resize(start + kMaxUtf8PerChar * cp1251.size());
  char* const end = WriteUtf8(cp1251, out.data() + start);
  out.resize(static_cast<std::size_t>(end - out.data()));
}

}  // namespace lab7
