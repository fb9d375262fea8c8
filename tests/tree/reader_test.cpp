#include "tree/reader.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "testing/cp1251_text.h"
#include "testing/tree_gen.h"
#include "text/cp1251.h"

namespace lab7 {
namespace {

using testing::Cp;

// The tree in canonical bracket form: "()" for EmptyLink, "?" for an
// undecided link. Iterative, so that deep trees print too.
std::string Canonical(const Ttree& tree) {
  std::string out;
  std::vector<const ptree*> todo{tree.root};  // nullptr stands for ")"
  static const ptree kEmptyMarker, kUndecidedMarker;
  while (!todo.empty()) {
    const ptree* p = todo.back();
    todo.pop_back();
    if (p == nullptr) {
      out += ')';
    } else if (p == &kEmptyMarker) {
      out += "()";
    } else if (p == &kUndecidedMarker) {
      out += '?';
    } else {
      out += '(';
      out += p->name;
      todo.push_back(nullptr);
      for (const ptree* link : {p->right, p->left}) {
        todo.push_back(link == nullptr     ? &kUndecidedMarker
                       : link == EmptyLink ? &kEmptyMarker
                                           : link);
      }
    }
  }
  return out;
}

constexpr char kExample[] =
    "(A(B(C(D()())(E()()))(F()()))(G()(H(I()())(J()())))";

TEST(GetTokenTest, CutsTheExampleIntoItsTwentyFiveTokens) {
  const std::string E(EmptyToken);
  const std::vector<std::string> expected = {
      "A", "B", "C", "D", E, E, "", "E", E, E, "", "F", E, E, "",
      "G", E,   "H", "I", E, E, "", "J", E, E};
  std::vector<std::string> tokens;
  std::size_t pos = 1;
  std::string token;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    GetToken(kExample, pos, token);
    tokens.push_back(token);
  }
  EXPECT_EQ(tokens, expected);
  // The last three closing brackets are never reached by the build.
  EXPECT_EQ(pos, std::string_view(kExample).size() - 2);
}

TEST(GetTokenTest, ReportsTheEndWithoutMoving) {
  std::size_t pos = 1;
  std::string token;
  const std::string_view text = "(A()())";
  for (std::string_view want : {std::string_view("A"), EmptyToken, EmptyToken,
                                EndToken, EndToken}) {
    GetToken(text, pos, token);
    EXPECT_EQ(token, want);
  }
  EXPECT_EQ(pos, text.size());
}

TEST(GetTokenTest, ANameAtTheEndTakesTheLastCharacter) {
  std::size_t pos = 1;
  std::string token;
  GetToken("(AB)C", pos, token);
  EXPECT_EQ(token, "ABC");
  EXPECT_EQ(pos, 5u);
  GetToken("(AB)C", pos, token);
  EXPECT_EQ(token, EndToken);
}

// GetToken as a scan of one character a step, for comparison.
void GetTokenByCharacters(std::string_view S, std::size_t& pos, std::string& token) {
  token.clear();
  if (S.size() <= pos) {
    token = EndToken;
    return;
  }
  if (S[pos - 1] == '(' && S[pos] == ')') {
    pos += 2;
    token = EmptyToken;
    return;
  }
  ++pos;
  for (;;) {
    if (S[pos - 1] == '(') return;
    if (S[pos - 1] != ')') token.push_back(S[pos - 1]);
    if (pos == S.size()) return;
    ++pos;
  }
}

TEST(GetTokenTest, CutsEveryShortTextAsAScanOfOneCharacterAStep) {
  // Every text of up to eight characters of brackets and two letters, cut
  // from every position.
  std::vector<std::string> texts = {""};
  for (std::size_t at = 0; at < texts.size(); ++at) {
    if (texts[at].size() < 8) {
      for (const char c : {'(', ')', 'A', 'B'}) texts.push_back(texts[at] + c);
    }
  }
  ASSERT_EQ(texts.size(), 87'381u);
  for (const std::string& text : texts) {
    for (std::size_t start = 1; start <= text.size() + 1; ++start) {
      std::size_t pos = start, want_pos = start;
      std::string token = "old", want;
      GetToken(text, pos, token);
      GetTokenByCharacters(text, want_pos, want);
      ASSERT_EQ(token, want) << "«" << text << "» from " << start;
      ASSERT_EQ(pos, want_pos) << "«" << text << "» from " << start;
    }
  }
}

struct ReadCase {
  const char* name;
  const char* text;
  const char* tree;  // canonical form
};

void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name << " «" << c.text << "»"; }

class BuildTreeReads : public ::testing::TestWithParam<ReadCase> {};

TEST_P(BuildTreeReads, Builds) {
  KeptMessage display;
  std::unique_ptr<Ttree> tree;
  BuildTree(tree, GetParam().text, display);
  EXPECT_EQ(display.count(), 0u) << display.text();
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(Canonical(*tree), GetParam().tree);
}

INSTANTIATE_TEST_SUITE_P(
    Leniency, BuildTreeReads,
    ::testing::Values(
        ReadCase{"Example", kExample, "(A(B(C(D()())(E()()))(F()()))(G()(H(I()())(J()()))))"},
        ReadCase{"OneNode", "(A()())", "(A()())"},
        ReadCase{"LeftChild", "(A(B()())())", "(A(B()())())"},
        ReadCase{"RightChild", "(A()(B()()))", "(A()(B()()))"},
        ReadCase{"SpaceInName", "(AB C()())", "(AB C()())"},
        // Closing brackets inside a name are dropped.
        ReadCase{"CloseInsideName", "(A)B()())", "(AB()())"},
        // Long names with closing brackets at several places in them.
        ReadCase{"CloseInsideLongNames",
                 "(0123456789abcde)fghijklmnopqrstu)v(0123456789abcdef)g()()))()",
                 "(0123456789abcdefghijklmnopqrstuv(0123456789abcdefg()())())"},
        ReadCase{"LongNameBeforeItsSubtrees", "(A()(0123456789)abcdefghijklmn()()",
                 "(A()(0123456789abcdefghijklmn()()))"},
        // After the tree, closing brackets, spaces and tabs are left unread.
        ReadCase{"ClosesSpacesTabsAfterTree", "(A(B()())(C()())))))  \t) ",
                 "(A(B()())(C()()))"},
        // Missing and extra closing brackets.
        ReadCase{"MissingClose", "(A(B()())(C()())", "(A(B()())(C()()))"},
        ReadCase{"ExtraCloses", "(A(B()()))))(C()())", "(A(B()())(C()()))"},
        // A bracket right after "()" is passed over.
        ReadCase{"OpenAfterEmptyPassedOver", "(A()((B()()))", "(A()(B()()))"},
        ReadCase{"CloseAfterEmptyPassedOver", "(A(B()()))(C()())", "(A(B()())(C()()))"},
        // Closing brackets before a name are dropped like those inside it.
        ReadCase{"ClosesBeforeAChildsName", "(A())))B)()())", "(A()(B()()))"},
        ReadCase{"SpaceAfterEmpty", "(A( )()()())", "(A( ()())())"}),
    [](const auto& info) { return std::string(info.param.name); });

struct RefusalCase {
  const char* name;
  const char* text;
  const char* message;  // UTF-8
};

void PrintTo(const RefusalCase& c, std::ostream* os) {
  *os << c.name << " «" << c.text << "»";
}

class BuildTreeRefuses : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(BuildTreeRefuses, WithOneMessageAndNoTree) {
  KeptMessage display;
  auto tree = std::make_unique<Ttree>("stale");
  BuildTree(tree, Cp(GetParam().text), display);
  EXPECT_EQ(tree, nullptr);
  EXPECT_EQ(display.count(), 1u);
  EXPECT_EQ(display.text(), Cp(GetParam().message));
}

// What the window shows for a text, and what the filter shows for the same
// text in UTF-8 (its reader's message quotes a character as UTF-8).
TEST_P(BuildTreeRefuses, AlikeFromUtf8) {
  KeptMessage display;
  std::unique_ptr<Ttree> tree;
  BuildTree(tree, Utf8Text(GetParam().text), display);
  EXPECT_EQ(tree, nullptr);
  EXPECT_EQ(ToUtf8(display.before_quoted()) + std::string(display.quoted()) +
                ToUtf8(display.after_quoted()),
            GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    EveryRefusal, BuildTreeRefuses,
    ::testing::Values(
        RefusalCase{"Empty", "", "Введите дерево!!!"},
        RefusalCase{"EmptyTree", "()", "Дерево пустое."},
        RefusalCase{"EmptyTreeThenMore", "()(A()())", "Дерево пустое."},
        RefusalCase{"NoRootName", "((A()())", "Не указано имя корня."},
        RefusalCase{"CutInSubtree", "(A(B", "Дерево введено не полностью."},
        RefusalCase{"CutAfterLeft", "(A()", "Дерево введено не полностью."},
        RefusalCase{"CutInRight", "(A(B()())(C()", "Дерево введено не полностью."},
        RefusalCase{"OnlyOpening", "(", "Дерево введено не полностью."},
        // The first character would be passed over unseen, and with it the
        // first letter of a name or a tree's own "(": whatever it is, a
        // text that does not begin with "(" is refused.
        RefusalCase{"FirstLetterOfRoot", "Root(L()())()", "Дерево должно начинаться с «(»."},
        RefusalCase{"TwoLettersBeforeTree", "xy(A()())()", "Дерево должно начинаться с «(»."},
        RefusalCase{"LetterBeforeEmpty", "xA()()", "Дерево должно начинаться с «(»."},
        RefusalCase{"CyrillicLetter", "Ж(А()())", "Дерево должно начинаться с «(»."},
        RefusalCase{"SquareBracket", "[A(B()())()]", "Дерево должно начинаться с «(»."},
        RefusalCase{"SpaceBeforeTree", " (A()())", "Дерево должно начинаться с «(»."},
        RefusalCase{"TabBeforeTree", "\t(A()())", "Дерево должно начинаться с «(»."},
        RefusalCase{"ByteOrderMarkAsWindows1251", "п»ї(A()())",
                    "Дерево должно начинаться с «(»."},
        RefusalCase{"OnlyCloses", ")))", "Дерево должно начинаться с «(»."},
        RefusalCase{"ClosesBeforeName", "A))(B()())", "Дерево должно начинаться с «(»."},
        RefusalCase{"OneChar", "x", "Дерево должно начинаться с «(»."},
        RefusalCase{"OneSpace", " ", "Дерево должно начинаться с «(»."},
        RefusalCase{"TwoSpaces", "  ", "Дерево должно начинаться с «(»."},
        // Right after "()" comes the next subtree's "(" or a ")": the
        // character there is passed over, and a name's would be lost.
        RefusalCase{"NameWithoutOpening", "(A()B()())",
                    "В позиции 5 ожидалась «(» или «)», а стоит «B»."},
        RefusalCase{"NameOfTwoWithoutOpening", "(A()XY()())",
                    "В позиции 5 ожидалась «(» или «)», а стоит «X»."},
        RefusalCase{"LeftChildWithoutOpening", "(A(B()()C()())())",
                    "В позиции 9 ожидалась «(» или «)», а стоит «C»."},
        RefusalCase{"SpaceAfterEmpty", "(A() ()())",
                    "В позиции 5 ожидалась «(» или «)», а стоит « »."},
        RefusalCase{"CyrillicAfterEmpty", "(A()Ж()())",
                    "В позиции 5 ожидалась «(» или «)», а стоит «Ж»."},
        // Those with no visible form are named by their codes.
        RefusalCase{"TabAfterEmpty", "(A()\t()())",
                    "В позиции 5 ожидалась «(» или «)», а стоит «U+0009»."},
        RefusalCase{"NoBreakSpaceAfterEmpty", "(A()\u00A0()())",
                    "В позиции 5 ожидалась «(» или «)», а стоит «U+00A0»."},
        RefusalCase{"SoftHyphenAfterEmpty", "(A()\u00AD()())",
                    "В позиции 5 ожидалась «(» или «)», а стоит «U+00AD»."},
        // The whole tree, then more than ")", spaces and tabs.
        RefusalCase{"SecondTree", "(A()())(B()())", "Лишний текст после дерева с позиции 8."},
        RefusalCase{"LettersAfterTree", "(A()())xyz", "Лишний текст после дерева с позиции 8."},
        RefusalCase{"LetterAfterClosesAndSpaces", "(A(B()())(C()()))) \t)x",
                    "Лишний текст после дерева с позиции 22."},
        RefusalCase{"NoBreakSpaceAfterTree", "(A()())\u00A0",
                    "Лишний текст после дерева с позиции 8."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BuildTreeTest, MessagesAreTheWindows1251FormsOfTheirTexts) {
  EXPECT_EQ(ToUtf8(EnterTreeMessage), "Введите дерево!!!");
  EXPECT_EQ(ToUtf8(EmptyTreeMessage), "Дерево пустое.");
  EXPECT_EQ(ToUtf8(NoRootNameMessage), "Не указано имя корня.");
  EXPECT_EQ(ToUtf8(IncompleteTreeMessage), "Дерево введено не полностью.");
  EXPECT_EQ(ToUtf8(NoOpeningBracketMessage), "Дерево должно начинаться с «(».");
  EXPECT_EQ(ToUtf8(PassedOverCharMessagePrefix), "В позиции ");
  EXPECT_EQ(ToUtf8(PassedOverCharMessageMiddle), " ожидалась «(» или «)», а стоит «");
  EXPECT_EQ(ToUtf8(PassedOverCharMessageSuffix), "».");
  EXPECT_EQ(ToUtf8(TextAfterTreeMessagePrefix), "Лишний текст после дерева с позиции ");
  EXPECT_EQ(ToUtf8(TextAfterTreeMessageSuffix), ".");
  EXPECT_EQ(ToUtf8(InvalidCharMessagePrefix), "Недопустимый символ: «");
  EXPECT_EQ(ToUtf8(InvalidCharMessageSuffix), "».");
}

// The reader names by code the characters that the front ends' converter
// says have no visible form, and no other.
TEST(BuildTreeTest, NamesByCodeExactlyThePassedOverCharactersWithNoVisibleForm) {
  for (int byte = 0; byte < 256; ++byte) {
    if (byte == '(' || byte == ')') continue;
    const std::string c(1, static_cast<char>(byte));
    const std::string utf8 = ToUtf8(c);
    RefusedChar refused;
    if (!CheckTreeText(utf8, refused)) continue;
    const char32_t code = [&] {
      std::u32string wide;
      for (std::size_t at = 0; at < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[at]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t value = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t i = 1; i < length; ++i) value = value << 6 | (utf8[at + i] & 0x3F);
        wide.push_back(value);
        at += length;
      }
      return wide.front();
    }();
    // The texts outlive the views of them.
    const std::string cp1251_text = "(A()" + c + "()())", utf8_text = "(A()" + utf8 + "()())";
    for (const TreeText& text : {Windows1251Text(cp1251_text), Utf8Text(utf8_text)}) {
      KeptMessage display;
      std::unique_ptr<Ttree> tree;
      BuildTree(tree, text, display);
      EXPECT_EQ(display.quoted().empty(), HasNoVisibleForm(code)) << "byte " << byte;
    }
  }
}

TEST(BuildTreeTest, ReadsCyrillicAndEveryOtherByteAsNameCharacters) {
  // Code 0 inside a name (not at its start) is an ordinary character.
  const std::string text = Cp("(Корень(A\xC2\xA0") + std::string("\0z", 2) +
                           "\xff()())())";
  KeptMessage display;
  std::unique_ptr<Ttree> tree;
  BuildTree(tree, text, display);
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(tree->root->name, Cp("Корень"));
  ASSERT_TRUE(IsChild(tree->root->left));
  EXPECT_EQ(tree->root->left->name,
            std::string("A\xA0\0z\xff", 5));
}

TEST(BuildTreeTest, ATreeGivenLendsItsMemoryAndKeepsNothingOfItsOwn) {
  // Each tree read into the one before it, large and small in turn, with
  // names cut around ")" and refusals between: every tree is whole, as read
  // into no tree.
  const std::vector<std::string> texts = {
      "(A(B()())(C()()))", MakeTreeText(TreeShape::kRandom, 5000, 7), "(X()())",
      "(", "(Y)z(Z()())())", MakeTreeText(TreeShape::kLeftChain, 300),
      "(A()())x", "(Q(R()())())"};
  KeptMessage display;
  std::unique_ptr<Ttree> reused;
  for (const std::string& text : texts) {
    KeptMessage fresh_display;
    std::unique_ptr<Ttree> fresh;
    BuildTree(fresh, text, fresh_display);
    BuildTree(reused, text, display);
    ASSERT_EQ(reused == nullptr, fresh == nullptr) << text.substr(0, 40);
    if (fresh == nullptr) continue;
    EXPECT_EQ(Canonical(*reused), Canonical(*fresh)) << text.substr(0, 40);
    EXPECT_EQ(reused->NodeCount(), fresh->NodeCount());
    EXPECT_EQ(reused->NameLength(), fresh->NameLength());
  }
}

// What the reader makes of a text: the tree in canonical form, its names in
// UTF-8, or the message it shows (UTF-8).
std::string ReadingOf(const TreeText& text) {
  KeptMessage display;
  std::unique_ptr<Ttree> tree;
  BuildTree(tree, text, display);
  if (tree == nullptr) {
    // A quoted character is in the text's own units.
    const std::string quoted = text.units == TreeText::Units::kUtf8
                                   ? std::string(display.quoted())
                                   : ToUtf8(display.quoted());
    return "refused: " + ToUtf8(display.before_quoted()) + quoted +
           ToUtf8(display.after_quoted());
  }
  const std::string canonical = Canonical(*tree);
  return text.units == TreeText::Units::kUtf8 ? canonical : ToUtf8(canonical);
}

// The filter's reading of UTF-8 as it is, beside the window's reading of
// the same characters in Windows-1251.
void ExpectSameReading(const std::string& utf8) {
  RefusedChar refused;
  ASSERT_TRUE(CheckTreeText(utf8, refused)) << utf8;
  EXPECT_EQ(ReadingOf(Utf8Text(utf8)), ReadingOf(Windows1251Text(Cp(utf8))))
      << "«" << utf8 << "»";
}

struct Utf8Case {
  const char* name;
  const char* text;
  const char* reading;  // as ReadingOf gives it
};

void PrintTo(const Utf8Case& c, std::ostream* os) { *os << c.name << " «" << c.text << "»"; }

class ReadsUtf8AsWindows1251 : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(ReadsUtf8AsWindows1251, AWholeCharacterAStep) {
  ExpectSameReading(GetParam().text);
  EXPECT_EQ(ReadingOf(Utf8Text(GetParam().text)), GetParam().reading);
}

// Where a character of two or three UTF-8 bytes meets a step of the reader:
// first in the text, last in it, right after "()", inside a name.
INSTANTIATE_TEST_SUITE_P(
    CharactersOfSeveralBytes, ReadsUtf8AsWindows1251,
    ::testing::Values(
        Utf8Case{"Names", "(Корень(Ё()())(№€()()))", "(Корень(Ё()())(№€()()))"},
        Utf8Case{"FirstCharOfTwoBytes", "ЖA()()", "refused: Дерево должно начинаться с «(»."},
        Utf8Case{"FirstCharOfThreeBytes", "€A()()", "refused: Дерево должно начинаться с «(»."},
        Utf8Case{"FirstCharThenOpen", "Ж(A()())", "refused: Дерево должно начинаться с «(»."},
        Utf8Case{"AfterEmptyPassedOver", "(A()Ж()())",
                 "refused: В позиции 5 ожидалась «(» или «)», а стоит «Ж»."},
        Utf8Case{"AfterEmptyThreeBytes", "(Ё()€()())",
                 "refused: В позиции 5 ожидалась «(» или «)», а стоит «€»."},
        Utf8Case{"PositionCountsCharacters", "(ЁЖ(Ж()Ж()())())",
                 "refused: В позиции 8 ожидалась «(» или «)», а стоит «Ж»."},
        Utf8Case{"OneChar", "Ж", "refused: Дерево должно начинаться с «(»."},
        Utf8Case{"OneCharOfThreeBytes", "€", "refused: Дерево должно начинаться с «(»."},
        Utf8Case{"TwoChars", "ЖЖ", "refused: Дерево должно начинаться с «(»."},
        Utf8Case{"NameEndsTheText", "(AЖ", "refused: Дерево введено не полностью."},
        Utf8Case{"LastCharAfterEmpty", "(A()()Ж",
                 "refused: Лишний текст после дерева с позиции 7."},
        Utf8Case{"CloseInsideName", "(Ж)Ё()())", "(ЖЁ()())"},
        Utf8Case{"NameOfOneChar", "(A(Ж()())())", "(A(Ж()())())"},
        Utf8Case{"EmptyTree", "()Ж", "refused: Дерево пустое."},
        Utf8Case{"TextAfterTree", "(Ж()()) Жизнь",
                 "refused: Лишний текст после дерева с позиции 9."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReadsUtf8AsWindows1251Test, EveryShortText) {
  // Every text of up to six characters from brackets, a space and letters
  // of one, two and three UTF-8 bytes.
  const std::vector<std::string> alphabet = {"(", ")", " ", "A", "Ж", "€"};
  std::vector<std::string> shorter = {""};
  std::size_t read = 0;
  for (int length = 1; length <= 6; ++length) {
    std::vector<std::string> texts;
    for (const std::string& text : shorter) {
      for (const std::string& c : alphabet) texts.push_back(text + c);
    }
    for (const std::string& text : texts) ExpectSameReading(text);
    read += texts.size();
    shorter = std::move(texts);
  }
  EXPECT_EQ(read, 55'986u);
}

TEST(ReadsUtf8AsWindows1251Test, LargeTreesOfEveryShape) {
  for (const TreeShape shape : {TreeShape::kBalanced, TreeShape::kRandom,
                                TreeShape::kLeftChain, TreeShape::kZigZag}) {
    const std::string cp1251 = MakeTreeText(shape, 20'000);
    EXPECT_EQ(ReadingOf(Utf8Text(ToUtf8(cp1251))), ReadingOf(Windows1251Text(cp1251)))
        << ShapeName(shape);
  }
}

}  // namespace
}  // namespace lab7
