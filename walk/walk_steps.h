// The table of the walks' steps: for each kind of step the log keeps, the
// action name tools read it by (lab7-list --trace --json's "action"), the
// texts its JSON record gives by name, and its words. The trace and the
// player's words both come from it, so they cannot tell a step apart.
//
// Adding a column: give StepRow a member, with a default that means "not
// given" (an empty string_view); set it in every row of kStepTable, on a line
// of its own at the end of the row; and say in walk_steps_test.cpp what every
// row must have in it. A column of words is a pattern: each {slot} stands for
// one of StepSlot's texts, quoted as the words quote names, and SlotsUsed()
// must then also read the new column. Rows stay in LoggedStep's order (a
// static_assert checks it), as StepRowOf indexes them by the log's byte.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "walk/walk_log.h"
#include "walk/walk_words.h"

namespace lab7 {

// A text a step concerns, as a pattern names it between braces.
enum class StepSlot : std::uint8_t {
  kCur,      // cur's name: {cur}
  kName,     // cur's name without its visited mark: {name}
  kTop,      // the stack's top: {top}
  kParent,   // the node cur was on before it was added: {parent}
  kToken,    // the name read: {token}
  kPath,     // ListPaths' path: {path}
  kBefore,   // the path CutPath was given: {before}
  kAfter,    // the path it left: {after}
  kUnmarks,  // the node whose mark the cut took off, cur: {unmarks}
  kText,     // the line written: {text}
};
inline constexpr std::size_t kStepSlotCount = 10;

// The slot's name in patterns and, as a JSON field, its key.
std::string_view SlotName(StepSlot slot);

struct StepRow {
  LoggedStep step;
  // lab7-list --trace --json's "action"; the four kinds of cut are one.
  std::string_view action = {};
  // The slots the JSON record gives as fields of their own, by SlotName, in
  // this order, split by spaces.
  std::string_view fields = {};
  // The words, in English: lab7-list --trace's.
  std::string_view english = {};
  // The teaching listing's statement that takes the step: a piece of its
  // code, or several split by " | ", found on exactly the lines of a routine
  // that take such a step (walk/walk_code.h).
  std::string_view code = {};
  // The same words in Russian, the player's: the same slots, in the order
  // Russian puts them.
  std::string_view russian = {};
};

inline constexpr StepRow kStepTable[] = {
    {.step = LoggedStep::kReadName,
     .action = "read-name",
     .fields = "token",
     .english = "read {token}",
     .code = "GetToken(S, pos, token);",
     .russian = "прочитать {token}"},
    {.step = LoggedStep::kReadEmpty,
     .action = "read-empty",
     .english = "read ()",
     .code = "GetToken(S, pos, token);",
     .russian = "прочитать ()"},
    {.step = LoggedStep::kReadBlank,
     .action = "read-blank",
     .english = "read a blank token",
     .code = "GetToken(S, pos, token);",
     .russian = "прочитать пустую лексему"},
    {.step = LoggedStep::kReadEnd,
     .action = "read-end",
     .english = "read the end of the text",
     .code = "GetToken(S, pos, token);",
     .russian = "прочитать конец текста"},
    {.step = LoggedStep::kRootMade,
     .action = "make-root",
     .english = "make the tree, root {cur}",
     .code = "new Ttree(",
     .russian = "создать дерево, корень {cur}"},
    {.step = LoggedStep::kPushed,
     .action = "push",
     .english = "push {top}",
     .code = "stack.Push(",
     .russian = "положить {top} в стек"},
    {.step = LoggedStep::kPopped,
     .action = "pop",
     .english = "pop {cur} into cur",
     .code = "= stack.Pop();",
     .russian = "снять {cur} со стека в cur"},
    {.step = LoggedStep::kAddedLeft,
     .action = "add-left",
     .fields = "parent",
     .english = "add {cur} left of {parent}",
     .code = "AddLeft(token);",
     .russian = "добавить {cur} слева от {parent}"},
    {.step = LoggedStep::kAddedRight,
     .action = "add-right",
     .fields = "parent",
     .english = "add {cur} right of {parent}",
     .code = "AddRight(token);",
     .russian = "добавить {cur} справа от {parent}"},
    {.step = LoggedStep::kLeftEmpty,
     .action = "empty-left",
     .english = "set the left of {cur} to ()",
     .code = "->left = EmptyLink;",
     .russian = "левая ссылка {cur} — ()"},
    {.step = LoggedStep::kRightEmpty,
     .action = "empty-right",
     .english = "set the right of {cur} to ()",
     .code = "->right = EmptyLink;",
     .russian = "правая ссылка {cur} — ()"},
    {.step = LoggedStep::kMovedToRoot,
     .action = "cur-root",
     .english = "cur to the root {cur}",
     .code = "tree->cur = tree->root;",
     .russian = "cur на корень {cur}"},
    {.step = LoggedStep::kMovedLeft,
     .action = "cur-left",
     .english = "cur to the left child {cur}",
     .code = "= tree->cur->left; | tree->cur = next;",
     .russian = "cur на левого сына {cur}"},
    {.step = LoggedStep::kMovedRight,
     .action = "cur-right",
     .english = "cur to the right child {cur}",
     .code = "= tree->cur->right; | tree->cur = next;",
     .russian = "cur на правого сына {cur}"},
    {.step = LoggedStep::kPathSet,
     .action = "path",
     .fields = "path",
     .english = "path {path}",
     .code = "path = ",
     .russian = "путь {path}"},
    {.step = LoggedStep::kMarkSet,
     .action = "mark",
     .english = "mark {name} visited",
     .code = "MarkVisited();",
     .russian = "пометить {name} как пройденный"},
    {.step = LoggedStep::kPathCut,
     .action = "cut",
     .fields = "before after",
     .english = "CutPath {before} \xE2\x86\x92 {after}",
     .code = "CutPath(path, ",
     .russian = "CutPath {before} \xE2\x86\x92 {after}"},
    {.step = LoggedStep::kPathCutUnmarked,
     .action = "cut",
     .fields = "before after unmarks",
     .english = "CutPath {before} \xE2\x86\x92 {after}, unmarks {unmarks}",
     .code = "CutPath(path, ",
     .russian = "CutPath {before} \xE2\x86\x92 {after}, снята пометка с {unmarks}"},
    {.step = LoggedStep::kPathCutShortened,
     .action = "cut",
     .fields = "before after",
     .english = "CutPath {before} \xE2\x86\x92 {after}",
     .code = "CutPath(path, ",
     .russian = "CutPath {before} \xE2\x86\x92 {after}"},
    {.step = LoggedStep::kPathCutUnmarkedShortened,
     .action = "cut",
     .fields = "before after unmarks",
     .english = "CutPath {before} \xE2\x86\x92 {after}, unmarks {unmarks}",
     .code = "CutPath(path, ",
     .russian = "CutPath {before} \xE2\x86\x92 {after}, снята пометка с {unmarks}"},
    {.step = LoggedStep::kLineWritten,
     .action = "write",
     .fields = "text",
     .english = "write {text}",
     .code = "std::cout <<",
     .russian = "записать {text}"},
};

constexpr bool StepTableInLogOrder() {
  for (std::size_t i = 0; i < std::size(kStepTable); ++i) {
    if (static_cast<std::size_t>(kStepTable[i].step) != i) return false;
  }
  return static_cast<std::size_t>(LoggedStep::kLineWritten) + 1 == std::size(kStepTable);
}
static_assert(StepTableInLogOrder(), "kStepTable's rows follow LoggedStep");

inline const StepRow& StepRowOf(LoggedStep step) {
  return kStepTable[static_cast<std::size_t>(step)];
}

// The language of a step's words: the trace's English, the window's Russian.
enum class WordsLanguage { kEnglish, kRussian };

inline std::string_view WordsOf(const StepRow& row, WordsLanguage language) {
  return language == WordsLanguage::kRussian ? row.russian : row.english;
}

// The texts of a step's slots, as the words and records show them.
using StepTexts = std::array<ShownText, kStepSlotCount>;

// Whether the row's patterns or fields name the slot: the texts a caller
// must give for a step of the row.
bool SlotUsed(const StepRow& row, StepSlot slot);

// The pattern with each {slot} quoted from `texts`: •«name», with a cut
// text's length after it in the pattern's language.
std::string FillWords(std::string_view pattern, const StepTexts& texts,
                      WordsLanguage language = WordsLanguage::kEnglish);

// The slots the row's JSON record gives as fields, in order.
std::vector<StepSlot> FieldSlots(const StepRow& row);

}  // namespace lab7
