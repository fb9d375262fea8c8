/*
 * Ties the slot names written in the step table's strings to StepSlot values and turns a pattern
 * into finished words. A caller asks SlotUsed which texts a row needs, fills those entries of
 * StepTexts, and FillWords puts them in, quoted, for the braces. FieldSlots reads a row's field
 * list through the same array of names. Nothing is kept between calls.
 */
#include "walk/walk_steps.h"

namespace lab7 {
namespace {

// In StepSlot's order: SlotName indexes this array by the enum's value, and SlotNamed casts an
// index back to the enum.
constexpr std::string_view kSlotNames[kStepSlotCount] = {
    "cur", "name", "top", "parent", "token", "path", "before", "after", "unmarks", "text"};

// Leaves `slot` unset when it returns false, so callers read it only after true.
bool SlotNamed(std::string_view name, StepSlot& slot) {
  for (std::size_t i = 0; i < kStepSlotCount; ++i) {
    if (kSlotNames[i] == name) {
      slot = static_cast<StepSlot>(i);
      return true;
    }
  }
  return false;
}

// Whether the pattern has {slot} in it.
bool PatternNames(std::string_view pattern, StepSlot slot) {
  const std::string_view name = SlotName(slot);
  for (std::size_t open = pattern.find('{'); open != std::string_view::npos;
       open = pattern.find('{', open + 1)) {
    // The name is compared first: a match proves that the second substr starts within the pattern,
    // where a start past its end would throw.
    if (pattern.substr(open + 1, name.size()) == name &&
        pattern.substr(open + 1 + name.size(), 1) == "}") {
      return true;
    }
  }
  return false;
}

}  // namespace

std::string_view SlotName(StepSlot slot) { return kSlotNames[static_cast<std::size_t>(slot)]; }

bool SlotUsed(const StepRow& row, StepSlot slot) {
  if (PatternNames(row.english, slot) || PatternNames(row.russian, slot)) return true;
  for (const StepSlot field : FieldSlots(row)) {
    if (field == slot) return true;
  }
  return false;
}

std::string FillWords(std::string_view pattern, const StepTexts& texts,
                      WordsLanguage language) {
  std::string words;
  while (!pattern.empty()) {
    const std::size_t open = pattern.find('{');
    const std::size_t close = pattern.find('}', open);
    if (open == std::string_view::npos || close == std::string_view::npos) {
      words.append(pattern);
      break;
    }
    StepSlot slot;
    if (SlotNamed(pattern.substr(open + 1, close - open - 1), slot)) {
      words.append(pattern.substr(0, open));
      words.append(QuotedText(texts[static_cast<std::size_t>(slot)],
                              language == WordsLanguage::kRussian));
    } else {
      // An unknown name stays in the words as written, braces included.
      words.append(pattern.substr(0, close + 1));
    }
    // Texts put in are not scanned again, so braces inside a node's name come out as they are.
    pattern.remove_prefix(close + 1);
  }
  return words;
}

std::vector<StepSlot> FieldSlots(const StepRow& row) {
  std::vector<StepSlot> slots;
  std::string_view rest = row.fields;
  while (!rest.empty()) {
    const std::size_t space = rest.find(' ');
    StepSlot slot;
    if (SlotNamed(rest.substr(0, space), slot)) slots.push_back(slot);
    rest = space == std::string_view::npos ? std::string_view() : rest.substr(space + 1);
  }
  return slots;
}

}  // namespace lab7
