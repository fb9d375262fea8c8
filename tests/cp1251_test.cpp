#include "text/cp1251.h"

#include <gtest/gtest.h>

#include <string>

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
  std::string cp1251, refusal;
  ASSERT_TRUE(EncodeTreeText(utf8, cp1251, refusal)) << refusal;
  EXPECT_EQ(cp1251, all);
  EXPECT_EQ(ToUtf8("\xc0\xff\xa8\xb8\xb9"), "АяЁё№");
}

TEST(EncodeTreeTextTest, ConvertsManyTextsInARow) {
  // The converters are kept between calls: a refusal leaves no state behind.
  for (int round = 0; round < 3; ++round) {
    std::string cp1251, refusal;
    EXPECT_FALSE(EncodeTreeText("(Жα()())", cp1251, refusal));
    EXPECT_EQ(refusal, "Недопустимый символ: «α».");
    ASSERT_TRUE(EncodeTreeText("(Ж\xE2\x84\x96()())", cp1251, refusal));
    EXPECT_EQ(cp1251, "(\xC6\xB9()())");
  }
}

struct RefusedCase {
  const char* name;
  std::string utf8;
  std::string shown;  // the character named in the message
};

void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

class EncodeTreeTextRefuses : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(EncodeTreeTextRefuses, NamingTheFirstCharacterThatCannotBeHeld) {
  std::string cp1251 = "untouched", refusal;
  EXPECT_FALSE(EncodeTreeText(GetParam().utf8, cp1251, refusal));
  EXPECT_EQ(refusal, "Недопустимый символ: «" + GetParam().shown + "».");
  EXPECT_EQ(cp1251, "untouched");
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
        RefusedCase{"ReplacementChar", "(\xEF\xBF\xBD)", "\xEF\xBF\xBD"}),
    [](const auto& info) { return std::string(info.param.name); });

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
