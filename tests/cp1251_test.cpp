#include "text/cp1251.h"

#include <gtest/gtest.h>

#include <string>

namespace lab7 {
namespace {

TEST(EncodeTreeTextTest, ConvertsEveryWindows1251Character) {
  // All 255 characters that Windows-1251 has, save the reserved 0 and 1,
  // go there and back unchanged.
  std::string all;
  for (int c = 2; c < 256; ++c) {
    if (c != 0x98) all += static_cast<char>(c);
  }
  const std::string utf8 = ToUtf8(all);
  std::string cp1251, refusal;
  ASSERT_TRUE(EncodeTreeText(utf8, cp1251, refusal)) << refusal;
  EXPECT_EQ(cp1251, all);
  EXPECT_EQ(ToUtf8("\xc0\xff\xa8\xb8\xb9"), "АяЁё№");
}

struct RefusedCase {
  std::string utf8;
  std::string shown;  // the character named in the message
};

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
        RefusedCase{"(α()())", "α"}, RefusedCase{"(日()())", "日"},
        RefusedCase{"(A(😀()())())", "😀"},
        RefusedCase{std::string("(A\0()())", 8), std::string("\0", 1)},
        RefusedCase{"(A\x01()())", "\x01"},
        // The first offender wins, whichever kind it is.
        RefusedCase{"(Ж\x01α()())", "\x01"},
        RefusedCase{std::string("(Жα\0()())", 11), "α"},
        // Bytes that are not UTF-8: a stray byte, a cut sequence, an
        // overlong form, an encoded surrogate.
        RefusedCase{"(A\xff()())", "\xEF\xBF\xBD"},
        RefusedCase{"(A()())\xd0", "\xEF\xBF\xBD"},
        RefusedCase{"(\xc0\x80)", "\xEF\xBF\xBD"},
        RefusedCase{"(\xed\xa0\x80)", "\xEF\xBF\xBD"},
        // U+FFFD typed as such has no Windows-1251 code either.
        RefusedCase{"(\xEF\xBF\xBD)", "\xEF\xBF\xBD"}));

TEST(AppendUtf8Test, AppendsAndMarksTheOneUnassignedByte) {
  std::string out = "x";
  AppendUtf8("\xcf\xee \x98!", out);
  EXPECT_EQ(out, "xПо \xEF\xBF\xBD!");
  EXPECT_EQ(ToUtf8(""), "");
}

}  // namespace
}  // namespace lab7
