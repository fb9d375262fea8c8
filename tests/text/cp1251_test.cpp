#include "text/cp1251.h"

#include <gtest/gtest.h>

#include <unicode/uchar.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <cstdio>
#include <string>
#include <vector>

namespace lab7 {
namespace {

TEST(EncodeTreeTextTest, ConvertsEveryWindows1251CharacterANameMayHold) {
  // Every printable character of Windows-1251, and TAB, goes there and back
  // unchanged.
  std::string all = "\t";
  for (int c = 0x20; c < 256; ++c) {
    if (c != 0x7F && c != 0x98) all += static_cast<char>(c);
  }
  const std::string utf8 = ToUtf8(all);
  std::string cp1251;
  RefusedChar refused;
  ASSERT_TRUE(EncodeTreeText(utf8, cp1251, refused)) << refused.bytes;
  EXPECT_EQ(cp1251, all);
  EXPECT_EQ(ToUtf8("\xc0\xff\xa8\xb8\xb9"), "АяЁё№");
}

TEST(EncodeTreeTextTest, ConvertsManyTextsInARow) {
  // The converters are kept between calls: a refusal leaves no state behind.
  for (int round = 0; round < 3; ++round) {
    std::string cp1251;
    RefusedChar refused;
    EXPECT_FALSE(EncodeTreeText("(Жα()())", cp1251, refused));
    EXPECT_EQ(ShownForm(refused), "α");
    ASSERT_TRUE(EncodeTreeText("(Ж\xE2\x84\x96()())", cp1251, refused));
    EXPECT_EQ(cp1251, "(\xC6\xB9()())");
  }
}

TEST(EncodeTreeTextTest, EveryCharacterComesBackExactlyOrIsRefused) {
  // The C library's converter may drop or replace a character without a
  // word; none may get through so.
  std::size_t accepted = 0;
  for (UChar32 c = 0; c <= 0x10FFFF; ++c) {
    if (U_IS_SURROGATE(c)) continue;
    char bytes[U8_MAX_LENGTH];
    std::int32_t length = 0;
    U8_APPEND_UNSAFE(bytes, length, c);
    const std::string text =
        "(A" + std::string(bytes, static_cast<std::size_t>(length)) + "B()())";
    std::string cp1251;
    RefusedChar refused;
    if (EncodeTreeText(text, cp1251, refused)) {
      ASSERT_EQ(ToUtf8(cp1251), text) << std::hex << "U+" << c;
      ++accepted;
    } else {
      ASSERT_EQ(refused.offset, 2u) << std::hex << "U+" << c;
      ASSERT_EQ(refused.code, static_cast<char32_t>(c)) << std::hex << "U+" << c;
    }
  }
  // The 255 characters of Windows-1251 less the 32 controls and DEL, and TAB.
  EXPECT_EQ(accepted, 255u - 33u + 1u);
}

TEST(ShownFormTest, NamesByItsCodeEveryCharacterThatCannotBeSeenAlone) {
  // Every code point a text can hold: shown raw only when it is drawn as
  // something of its own, by ICU's word (a graphic character, neither a mark
  // nor ignorable nor private), and not the blank Braille pattern.
  const auto code_form = [](UChar32 c) {
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
    return std::string(code);
  };
  std::size_t by_code = 0;
  for (UChar32 c = 0; c <= 0x10FFFF; ++c) {
    if (U_IS_SURROGATE(c)) continue;
    RefusedChar refused;
    char bytes[U8_MAX_LENGTH];
    std::int32_t length = 0;
    U8_APPEND_UNSAFE(bytes, length, c);
    refused.bytes.assign(bytes, static_cast<std::size_t>(length));
    refused.code = static_cast<char32_t>(c);
    const std::string shown = ShownForm(refused);
    const std::int8_t type = u_charType(c);
    const bool drawn = c == U' ' ||
                       (u_isgraph(c) && type != U_NON_SPACING_MARK &&
                        type != U_COMBINING_SPACING_MARK && type != U_ENCLOSING_MARK &&
                        type != U_PRIVATE_USE_CHAR &&
                        !u_hasBinaryProperty(c, UCHAR_DEFAULT_IGNORABLE_CODE_POINT) &&
                        c != 0x2800);
    if (drawn) {
      ASSERT_EQ(shown, refused.bytes) << code_form(c);
    } else {
      ASSERT_EQ(shown, code_form(c)) << "raw: " << code_form(c);
      ++by_code;
    }
    ASSERT_EQ(HasNoVisibleForm(static_cast<char32_t>(c)), !drawn) << code_form(c);
  }
  // Most of the code space is unassigned or private use.
  EXPECT_GT(by_code, 800'000u);
}

TEST(EncodeTreeTextTest, TakesBytesThatAreNotUtf8AsIcusDecoderDoes) {
  // Every lead byte from 0x80 with every next byte, then bytes that end,
  // continue or break a sequence at each of its edges, and the text's end
  // after each: the refused character is the code point, or the ill-formed
  // bytes that belong together, that ICU's decoder reads there.
  const unsigned char kLater[] = {0x00, 0x41, 0x7F, 0x80, 0x8F, 0x90,
                                  0x9F, 0xA0, 0xBF, 0xC0, 0xFF};
  std::vector<std::string> tails = {""};
  for (unsigned char a : kLater) {
    tails.push_back(std::string(1, static_cast<char>(a)));
    for (unsigned char b : kLater) tails.push_back(tails.back().substr(0, 1) + char(b));
  }
  for (int lead = 0x80; lead < 0x100; ++lead) {
    for (int next = -1; next < 0x100; ++next) {
      std::string start = "(A" + std::string(1, static_cast<char>(lead));
      if (next >= 0) start += static_cast<char>(next);
      for (const std::string& tail : tails) {
        if (next < 0 && !tail.empty()) break;
        const std::string text = start + tail;
        const auto* at = reinterpret_cast<const std::uint8_t*>(text.data());
        std::int32_t i = 2;
        UChar32 c;
        U8_NEXT(at, i, static_cast<std::int32_t>(text.size()), c);
        std::string cp1251;
        RefusedChar refused;
        if (EncodeTreeText(text, cp1251, refused)) continue;  // a Windows-1251 letter
        if (refused.offset != 2) continue;  // refused later, after a letter
        ASSERT_EQ(refused.bytes, text.substr(2, static_cast<std::size_t>(i - 2)))
            << std::hex << lead << " " << next << " +" << tail.size();
        ASSERT_EQ(refused.code.has_value(), c >= 0);
        if (c >= 0) {
          ASSERT_EQ(*refused.code, static_cast<char32_t>(c));
        }
      }
    }
  }
}

struct RefusedCase {
  const char* name;
  std::string utf8;
  std::string shown;  // how the message names the character
};

void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

class EncodeTreeTextRefuses : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(EncodeTreeTextRefuses, NamingTheFirstCharacterThatCannotBeHeld) {
  const std::string& text = GetParam().utf8;
  std::string cp1251 = "untouched";
  RefusedChar refused;
  EXPECT_FALSE(EncodeTreeText(text, cp1251, refused));
  EXPECT_EQ(ShownForm(refused), GetParam().shown);
  EXPECT_EQ(cp1251, "untouched");
  // Where it stands, and everything before it converts.
  ASSERT_LT(refused.offset, text.size());
  EXPECT_EQ(text.substr(refused.offset, refused.bytes.size()), refused.bytes);
  EXPECT_TRUE(EncodeTreeText(text.substr(0, refused.offset), cp1251, refused));
}

INSTANTIATE_TEST_SUITE_P(
    Characters, EncodeTreeTextRefuses,
    ::testing::Values(
        RefusedCase{"Greek", "(α()())", "α"},
        RefusedCase{"Cjk", "(日()())", "日"},
        RefusedCase{"Emoji", "(A(😀()())())", "😀"},
        // Control characters are named by their code.
        RefusedCase{"Nul", std::string("(A\0()())", 8), "U+0000"},
        RefusedCase{"Code1", "(A\x01()())", "U+0001"},
        RefusedCase{"LineFeed", "(c\r\nd\ne()())", "U+000D"},
        RefusedCase{"LoneLineFeed", "(A\nB()())", "U+000A"},
        RefusedCase{"Escape", "(A\x1b[31m()())", "U+001B"},
        RefusedCase{"Unit31", "(A\x1f()())", "U+001F"},
        RefusedCase{"Delete", "(A\x7f()())", "U+007F"},
        // The first offender wins, whichever kind it is.
        RefusedCase{"ControlBeforeGreek", "(Ж\x01α()())", "U+0001"},
        RefusedCase{"GreekBeforeNul", std::string("(Жα\0()())", 11), "α"},
        // Bytes that are not UTF-8: a stray byte, a cut sequence, an
        // overlong form, an encoded surrogate.
        RefusedCase{"StrayByte", "(A\xff()())", "\xEF\xBF\xBD"},
        RefusedCase{"CutSequence", "(A()())\xd0", "\xEF\xBF\xBD"},
        RefusedCase{"Overlong", "(\xc0\x80)", "\xEF\xBF\xBD"},
        RefusedCase{"Surrogate", "(\xed\xa0\x80)", "\xEF\xBF\xBD"},
        // U+FFFD typed as such has no Windows-1251 code either.
        RefusedCase{"ReplacementChar", "(\xEF\xBF\xBD)", "\xEF\xBF\xBD"},
        // The character itself, not the bad bytes right after it.
        RefusedCase{"GreekBeforeBadByte", "(A\xce\xb1\xff()())", "α"},
        RefusedCase{"EmojiBeforeBadByte", "(A😀\xff()())", "😀"},
        RefusedCase{"GreekBeforeCutSequence", "(Aα\xe2\x82", "α"}),
    [](const auto& info) { return std::string(info.param.name); });

// Characters with no visible form are named by their code, never written
// raw: a terminal would act on some, and the others cannot be seen.
INSTANTIATE_TEST_SUITE_P(
    Invisible, EncodeTreeTextRefuses,
    ::testing::Values(
        // Tag characters, which the C library's converter drops silently.
        RefusedCase{"TagInName", "(A\U000E0001B()())", "U+E0001"},
        RefusedCase{"TagAsName", "(A(\U000E0001)())", "U+E0001"},
        RefusedCase{"CancelTag", "(A\U000E007F()())", "U+E007F"},
        RefusedCase{"TagBeforeGreek", "(A\U000E0041α()())", "U+E0041"},
        RefusedCase{"Csi", "(A\u009b31m()())", "U+009B"},
        RefusedCase{"NextLine", "(A\u0085B()())", "U+0085"},
        RefusedCase{"ZeroWidthSpace", "(A\u200bB()())", "U+200B"},
        RefusedCase{"LeftToRightMark", "(A\u200eB()())", "U+200E"},
        RefusedCase{"RightToLeftOverride", "(A\u202eB()())", "U+202E"},
        RefusedCase{"LeftToRightIsolate", "(A\u2066B()())", "U+2066"},
        RefusedCase{"LineSeparator", "(A\u2028B()())", "U+2028"},
        RefusedCase{"ParagraphSeparator", "(A\u2029B()())", "U+2029"},
        RefusedCase{"ByteOrderMarkInside", "(A\ufeffB()())", "U+FEFF"},
        RefusedCase{"IdeographicSpace", "(A\u3000B()())", "U+3000"},
        RefusedCase{"EmSpace", "(A\u2003B()())", "U+2003"},
        RefusedCase{"PrivateUse", "(A\ue000B()())", "U+E000"},
        RefusedCase{"SupplementaryPrivateUse", "(A\U00100000B()())", "U+100000"},
        RefusedCase{"Unassigned", "(A\u0378B()())", "U+0378"},
        RefusedCase{"Noncharacter", "(A\uffffB()())", "U+FFFF"},
        RefusedCase{"LastCodePoint", "(A\U0010FFFFB()())", "U+10FFFF"},
        // Marks, ignorables and letters that are drawn as nothing.
        RefusedCase{"CombiningAcute", "(A\u0301()())", "U+0301"},
        RefusedCase{"EnclosingCircle", "(A\u20dd()())", "U+20DD"},
        // A spacing mark alone would join the quote mark before it.
        RefusedCase{"SpacingMark", "(A\u0903()())", "U+0903"},
        RefusedCase{"SpacingMarkOfTamil", "(A\u0bbe()())", "U+0BBE"},
        RefusedCase{"GraphemeJoiner", "(A\u034fB()())", "U+034F"},
        RefusedCase{"VariationSelector16", "(A\ufe0fB()())", "U+FE0F"},
        RefusedCase{"HangulFiller", "(A\u3164B()())", "U+3164"},
        RefusedCase{"HangulChoseongFiller", "(A\u115fB()())", "U+115F"},
        RefusedCase{"HalfwidthHangulFiller", "(A\uffa0B()())", "U+FFA0"},
        RefusedCase{"BrailleBlank", "(A\u2800B()())", "U+2800"},
        RefusedCase{"MongolianVowelSeparator", "(A\u180eB()())", "U+180E"},
        // Visible ones stay as they are, symbols and Braille dots too.
        RefusedCase{"BrailleDot", "(A\u2801()())", "\u2801"},
        RefusedCase{"ArabicLetter", "(A\u0627()())", "\u0627"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CheckTreeTextTest, AgreesWithTheConversionOnEveryByteAnywhereInAShortText) {
  // The check takes a short text's printable ASCII head without the tables,
  // and a text of up to 16 bytes a word at a time: every byte and a
  // Cyrillic letter, at every place of texts of 1 to 40 bytes, are checked
  // as the conversion finds them, and the same character is refused.
  for (std::size_t length = 1; length <= 40; ++length) {
    for (std::size_t at = 0; at < length; ++at) {
      for (int byte = 0; byte <= 0x100; ++byte) {
        std::string text(length, 'a');
        if (byte == 0x100) {
          text.replace(at, 1, "\xD0\x96");  // Ж
        } else {
          text[at] = static_cast<char>(byte);
        }
        RefusedChar checked, encoded;
        std::string cp1251;
        const bool converts = EncodeTreeText(text, cp1251, encoded);
        ASSERT_EQ(CheckTreeText(text, checked), converts)
            << "byte " << byte << " at " << at << " of " << length;
        if (!converts) {
          EXPECT_EQ(checked.offset, encoded.offset);
        }
      }
    }
  }
}

TEST(AppendUtf8Test, AppendsAndMarksTheOneUnassignedByte) {
  std::string out = "x";
  AppendUtf8("\xcf\xee \x98!", out);
  EXPECT_EQ(out, "xПо \xEF\xBF\xBD!");
  EXPECT_EQ(ToUtf8(""), "");
  // Long runs of ASCII with Cyrillic between them.
  const std::string mixed = std::string(13, 'a') + "\xc0" + std::string(9, 'b');
  EXPECT_EQ(ToUtf8(mixed), std::string(13, 'a') + "А" + std::string(9, 'b'));
}

}  // namespace
}  // namespace lab7
