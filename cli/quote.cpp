#include "cli/quote.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <cstdint>
#include <vector>

#include "text/cp1251.h"

namespace lab7::cli {
namespace {

// One character of the text: its bytes, and whether it must be escaped.
struct Piece {
  std::string_view bytes;
  bool escaped;
};

// Cuts UTF-8 text into characters, bytes that are not UTF-8 one by one.
// A mark is written raw only after a character written raw, which it then
// decorates; alone, or first, it has nothing to stand on.
std::vector<Piece> Pieces(std::string_view text) {
  std::vector<Piece> pieces;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  const auto length = static_cast<std::int32_t>(text.size());
  bool after_raw = false;
  for (std::int32_t i = 0; i < length;) {
    const std::int32_t start = i;
    UChar32 c;
    U8_NEXT(bytes, i, length, c);
    if (c < 0) i = start + 1;  // each stray byte on its own
    bool escaped = c < 0 || c < 0x20 || c == 0x7F;
    if (!escaped && HasNoVisibleForm(static_cast<char32_t>(c))) {
      const std::int8_t type = u_charType(c);
      const bool mark = type == U_NON_SPACING_MARK || type == U_ENCLOSING_MARK;
      escaped = !(mark && after_raw);
    }
    pieces.push_back({text.substr(static_cast<std::size_t>(start),
                                  static_cast<std::size_t>(i - start)),
                      escaped});
    after_raw = !escaped;
  }
  return pieces;
}

// The byte as $'...' writes it.
void AppendEscape(unsigned char byte, std::string& out) {
  switch (byte) {
    case '\a': out += "\\a"; return;
    case '\b': out += "\\b"; return;
    case '\t': out += "\\t"; return;
    case '\n': out += "\\n"; return;
    case '\v': out += "\\v"; return;
    case '\f': out += "\\f"; return;
    case '\r': out += "\\r"; return;
    default:
      out += '\\';
      out += static_cast<char>('0' + (byte >> 6));
      out += static_cast<char>('0' + ((byte >> 3) & 7));
      out += static_cast<char>('0' + (byte & 7));
  }
}

// What a shell reads inside double quotes, and so cannot stand there.
bool SpecialInDoubleQuotes(char c) {
  return c == '"' || c == '$' || c == '`' || c == '\\' || c == '!';
}

bool IsPlainAscii(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
         std::string_view("._/+,:=@%^-").find(c) != std::string_view::npos;
}

}  // namespace

std::string QuotedForMessage(std::string_view text) {
  const std::vector<Piece> pieces = Pieces(text);
  bool any_escaped = false;
  bool any_single_quote = false;
  bool any_special = false;
  for (const Piece& piece : pieces) {
    any_escaped = any_escaped || piece.escaped;
    any_single_quote = any_single_quote || piece.bytes == "'";
    any_special = any_special || (piece.bytes.size() == 1 &&
                                  SpecialInDoubleQuotes(piece.bytes.front()));
  }
  if (any_single_quote && !any_escaped && !any_special) {
    // Appended, not "\"" + ...: GCC 12 warns of a false overlap there at -O3.
    std::string quoted = "\"";
    quoted += text;
    quoted += '"';
    return quoted;
  }
  // Runs of raw characters in '...', runs of escapes in $'...'.
  enum class In { kSingle, kDollar } in = In::kSingle;
  std::string out = "'";
  for (const Piece& piece : pieces) {
    if (piece.escaped) {
      if (in == In::kSingle) out += "'$'";
      in = In::kDollar;
      for (const char byte : piece.bytes) {
        AppendEscape(static_cast<unsigned char>(byte), out);
      }
      continue;
    }
    if (piece.bytes == "'") {
      out += in == In::kSingle ? "'\\''" : "\\'";
      continue;
    }
    if (in == In::kDollar) out += "''";
    in = In::kSingle;
    out += piece.bytes;
  }
  out += '\'';
  return out;
}

std::string ShellWord(std::string_view text) {
  bool plain = !text.empty() && text.front() != '-';
  for (const Piece& piece : Pieces(text)) {
    plain = plain && !piece.escaped &&
            (piece.bytes.size() > 1 || IsPlainAscii(piece.bytes.front()));
  }
  return plain ? std::string(text) : QuotedForMessage(text);
}

}  // namespace lab7::cli
