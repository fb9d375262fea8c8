/*
 * Feeds a table of texts to QuotedForMessage and ShellWord and compares both results with shell
 * words written out in full. Each row holds the input and the two expected forms, and one test
 * walks the table and checks both functions on it. The two forms are the same where the text needs
 * quoting and differ where it can stand bare, as trees.txt can.
 */
#include "cli/quote.h"

#include <gtest/gtest.h>

#include <string>

namespace lab7::cli {
namespace {

struct QuoteCase {
  const char* what;
  std::string text;
  // Has quotes even when the text needs none. An invisible character turns into the octal of its
  // UTF-8 bytes inside $'...': U+009B is C2 9B, so it reads \302\233.
  std::string quoted;  // QuotedForMessage
  // Bare for plain names, paths, Cyrillic letters and a letter with its mark. Empty text and a
  // leading dash still get quotes: '' and '-x'.
  std::string word;    // ShellWord
};

// The forms GNU's ls gives in its shell-escape styles, where it escapes the
// character too; bidi controls, other invisible characters and stray bytes
// are escaped here as well.
const QuoteCase kCases[] = {
    {"plain", "trees.txt", "'trees.txt'", "trees.txt"},
    {"path", "/tmp/a-b_c.txt", "'/tmp/a-b_c.txt'", "/tmp/a-b_c.txt"},
    {"empty", "", "''", "''"},
    {"space", "my trees.txt", "'my trees.txt'", "'my trees.txt'"},
    {"leading dash", "-x", "'-x'", "'-x'"},
    {"Cyrillic", "Дерево.txt", "'Дерево.txt'", "Дерево.txt"},
    {"single quote", "it's", "\"it's\"", "\"it's\""},
    {"single quote and dollar", "$it's", R"('$it'\''s')", R"('$it'\''s')"},
    {"single quote and escape", "it's\n", R"('it'\''s'$'\n')", R"('it'\''s'$'\n')"},
    {"single quote after escape", "\x1b'x", R"(''$'\033\'''x')", R"(''$'\033\'''x')"},
    {"terminal title and colour", "e\x1b]0;PWN\a\x1b[31mred",
     R"('e'$'\033'']0;PWN'$'\a\033''[31mred')", R"('e'$'\033'']0;PWN'$'\a\033''[31mred')"},
    {"newline first", "\nb", R"(''$'\n''b')", R"(''$'\n''b')"},
    {"newline last", "a\n", R"('a'$'\n')", R"('a'$'\n')"},
    {"tab", "a\tb", R"('a'$'\t''b')", R"('a'$'\t''b')"},
    {"delete", "a\x7f", R"('a'$'\177')", R"('a'$'\177')"},
    {"C1 CSI", "a\u009b2J", R"('a'$'\302\233''2J')", R"('a'$'\302\233''2J')"},
    {"right-to-left override", "x\u202Ey", R"('x'$'\342\200\256''y')",
     R"('x'$'\342\200\256''y')"},
    {"isolate", "\u2066x", R"(''$'\342\201\246''x')", R"(''$'\342\201\246''x')"},
    {"Arabic letter mark", "a\u061Cb", R"('a'$'\330\234''b')", R"('a'$'\330\234''b')"},
    {"line separator", "a\u2028b", R"('a'$'\342\200\250''b')", R"('a'$'\342\200\250''b')"},
    {"no-break space", "a\u00A0b", R"('a'$'\302\240''b')", R"('a'$'\302\240''b')"},
    {"zero width joiner", "a\u200Db", R"('a'$'\342\200\215''b')",
     R"('a'$'\342\200\215''b')"},
    {"stray byte", "a\xffz", R"('a'$'\377''z')", R"('a'$'\377''z')"},
    {"cut sequence", "a\xd0", R"('a'$'\320')", R"('a'$'\320')"},
    {"mark on a letter", "e\u0301", "'e\u0301'", "e\u0301"},
    {"mark alone", "\u0301x", R"(''$'\314\201''x')", R"(''$'\314\201''x')"},
    {"mark after an escape", "\n\u0301", R"(''$'\n\314\201')", R"(''$'\n\314\201')"},
};

TEST(QuoteTest, QuotesAsAShellWordWithNothingInvisibleRaw) {
  for (const QuoteCase& c : kCases) {
    // EXPECT lets the loop go on past a mismatch, and c.what names the row.
    EXPECT_EQ(QuotedForMessage(c.text), c.quoted) << c.what;
    EXPECT_EQ(ShellWord(c.text), c.word) << c.what;
  }
}

}  // namespace
}  // namespace lab7::cli
