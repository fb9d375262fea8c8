// The table of steps: every row whole, every slot its patterns and fields
// name a real one; and the words a pattern fills.
#include "walk/walk_steps.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace lab7 {
namespace {

// The names between braces in the pattern, each checked to be a slot's.
void ExpectSlotsKnown(std::string_view pattern) {
  for (std::size_t open = pattern.find('{'); open != std::string_view::npos;
       open = pattern.find('{', open + 1)) {
    const std::size_t close = pattern.find('}', open);
    ASSERT_NE(close, std::string_view::npos) << pattern;
    const std::string_view name = pattern.substr(open + 1, close - open - 1);
    bool known = false;
    for (std::size_t i = 0; i < kStepSlotCount; ++i) {
      known = known || SlotName(static_cast<StepSlot>(i)) == name;
    }
    EXPECT_TRUE(known) << "{" << name << "} in " << pattern;
  }
}

TEST(StepTableTest, EveryRowIsWholeAndNamesOnlySlots) {
  for (const StepRow& row : kStepTable) {
    SCOPED_TRACE(std::string(row.english));
    EXPECT_FALSE(row.action.empty());
    EXPECT_FALSE(row.english.empty());
    EXPECT_FALSE(row.code.empty());
    ExpectSlotsKnown(row.english);
    // Each field is a slot's name, and the words quote what the record gives.
    std::size_t names = row.fields.empty() ? 0 : 1;
    for (const char c : row.fields) names += c == ' ';
    EXPECT_EQ(FieldSlots(row).size(), names) << row.fields;
    for (const StepSlot slot : FieldSlots(row)) {
      std::string braced = "{";
      braced.append(SlotName(slot)).append("}");
      EXPECT_NE(row.english.find(braced), std::string_view::npos)
          << SlotName(slot);
      EXPECT_TRUE(SlotUsed(row, slot));
    }
  }
}

// The player's Russian words name exactly the slots the English ones do,
// so a step tells the same in both; the routine's name CutPath stays.
TEST(StepTableTest, EveryRowHasItsRussianWordsWithTheSameSlots) {
  for (const StepRow& row : kStepTable) {
    SCOPED_TRACE(std::string(row.english));
    ASSERT_FALSE(row.russian.empty());
    ExpectSlotsKnown(row.russian);
    for (std::size_t i = 0; i < kStepSlotCount; ++i) {
      const std::string braced = "{" + std::string(SlotName(static_cast<StepSlot>(i))) + "}";
      EXPECT_EQ(row.russian.find(braced) != std::string_view::npos,
                row.english.find(braced) != std::string_view::npos)
          << braced << " in " << row.russian;
    }
    const bool cut = row.english.starts_with("CutPath");
    EXPECT_EQ(row.russian.starts_with("CutPath"), cut);
    if (!cut || row.english.find("unmarks") != std::string_view::npos) {
      EXPECT_NE(row.russian, row.english);
    }
  }
}

TEST(StepTableTest, CutsTellTheirUnmarkingAlone) {
  EXPECT_EQ(StepRowOf(LoggedStep::kPathCut).english,
            StepRowOf(LoggedStep::kPathCutShortened).english);
  EXPECT_EQ(StepRowOf(LoggedStep::kPathCutUnmarked).english,
            StepRowOf(LoggedStep::kPathCutUnmarkedShortened).english);
  EXPECT_TRUE(SlotUsed(StepRowOf(LoggedStep::kPathCutUnmarked), StepSlot::kUnmarks));
  EXPECT_FALSE(SlotUsed(StepRowOf(LoggedStep::kPathCut), StepSlot::kUnmarks));
}

TEST(StepTableTest, FillWordsQuotesEachSlot) {
  StepTexts texts;
  texts[static_cast<std::size_t>(StepSlot::kCur)] = {"A", false, 1, true};
  texts[static_cast<std::size_t>(StepSlot::kBefore)] = {"A -> BBBB\xE2\x80\xA6", true, 12345, false};
  texts[static_cast<std::size_t>(StepSlot::kAfter)] = {"A", false, 1, false};
  struct Case {
    std::string_view pattern, words;
  } cases[] = {
      {"pop {cur} into cur", "pop \xE2\x80\xA2\xC2\xAB" "A\xC2\xBB into cur"},
      {"{before} \xE2\x86\x92 {after}",
       "\xC2\xAB" "A -> BBBB\xE2\x80\xA6\xC2\xBB (12,345 characters) \xE2\x86\x92 \xC2\xAB" "A\xC2\xBB"},
      {"read ()", "read ()"},
      {"{unknown} stays, {cur} too", "{unknown} stays, \xE2\x80\xA2\xC2\xAB" "A\xC2\xBB too"},
  };
  for (const Case& c : cases) EXPECT_EQ(FillWords(c.pattern, texts), c.words) << c.pattern;
  // In Russian a cut text gives its length so, its digits parted by
  // no-break spaces.
  EXPECT_EQ(FillWords("{before}", texts, WordsLanguage::kRussian),
            "\xC2\xAB" "A -> BBBB\xE2\x80\xA6\xC2\xBB (длина 12\xC2\xA0" "345)");
}

}  // namespace
}  // namespace lab7
