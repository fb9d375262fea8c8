/*
 * Finds the lines of a listing where each routine takes each kind of logged step, and picks one of
 * them for a given step. The constructor splits the text, bounds each routine by its head and
 * closing brace, and searches between them for the step table's code. StatementsOf gives the
 * number of matches to expect and StatementIndex the place among them, so both must change
 * together with the order of statements in the listing. The lines are views, so the listing's text
 * must outlive the object.
 */
#include "walk/walk_code.h"

#include <array>
#include <cstddef>
#include <optional>

#include "walk/teaching_listing.h"
#include "walk/walk_steps.h"

namespace lab7 {
namespace {

// Right only while kLineWritten is the last LoggedStep; the tables by step are sized with it.
constexpr std::size_t kStepKinds = static_cast<std::size_t>(LoggedStep::kLineWritten) + 1;

// In WalkRoutine's order, since the index is cast to it. A head must start its line, so an
// indented call is not taken for the definition.
constexpr std::string_view kRoutineHeads[3] = {
    "void BuildTree(", "void ListInOrder(", "void ListPaths(",
};

bool IsRead(LoggedStep step) {
  return step == LoggedStep::kReadName || step == LoggedStep::kReadEmpty ||
         step == LoggedStep::kReadBlank || step == LoggedStep::kReadEnd;
}

bool IsCut(LoggedStep step) {
  return step == LoggedStep::kPathCut || step == LoggedStep::kPathCutUnmarked ||
         step == LoggedStep::kPathCutShortened ||
         step == LoggedStep::kPathCutUnmarkedShortened;
}

// How many statements of each kind of step each routine has: the listing is
// found whole only when each is there.
int StatementsOf(WalkRoutine routine, LoggedStep step) {
  switch (routine) {
    case WalkRoutine::kBuildTree:
      if (IsRead(step)) return 2;  // the root's name, then the loop's tokens
      switch (step) {
        case LoggedStep::kRootMade:
        case LoggedStep::kPopped:
        case LoggedStep::kAddedLeft:
        case LoggedStep::kAddedRight:
        case LoggedStep::kLeftEmpty:
        case LoggedStep::kRightEmpty:
          return 1;
        case LoggedStep::kPushed:
          return 4;  // the root; a right child; cur back; a left child
        default:
          return 0;
      }
    case WalkRoutine::kListInOrder:
      switch (step) {
        case LoggedStep::kMovedToRoot:
        case LoggedStep::kMovedLeft:
        case LoggedStep::kPopped:
        case LoggedStep::kLineWritten:
        case LoggedStep::kMovedRight:
          return 1;
        case LoggedStep::kPushed:
          return 3;  // the root; a left child; a right child
        default:
          return 0;
      }
    case WalkRoutine::kListPaths:
      if (IsCut(step)) return 1;
      switch (step) {
        case LoggedStep::kMovedToRoot:
        case LoggedStep::kMovedLeft:  // both on the one move to `next`
        case LoggedStep::kMovedRight:
        case LoggedStep::kMarkSet:
        case LoggedStep::kLineWritten:
        case LoggedStep::kPopped:
          return 1;
        case LoggedStep::kPushed:
        case LoggedStep::kPathSet:
          return 2;  // the root; a child
        default:
          return 0;
      }
  }
  return 0;
}

// Which of the routine's statements of its kind the step is, by the step
// before it (see StatementsOf for their order).
std::size_t StatementIndex(WalkRoutine routine, LoggedStep step, std::optional<LoggedStep> before) {
  switch (routine) {
    case WalkRoutine::kBuildTree:
      // Only the routine's first step has nothing before it, and that is the read of the root's
      // name.
      if (IsRead(step)) return before ? 1 : 0;
      if (step != LoggedStep::kPushed) return 0;
      // A popped node whose left link is open goes back on the stack (the third push in the
      // listing) before its new left child (the fourth). The root's push, after kRootMade, falls
      // to the default.
      switch (before.value_or(step)) {
        case LoggedStep::kAddedRight: return 1;
        case LoggedStep::kPopped: return 2;
        case LoggedStep::kAddedLeft: return 3;
        default: return 0;
      }
    case WalkRoutine::kListInOrder:
      if (step != LoggedStep::kPushed) return 0;
      return before == LoggedStep::kMovedLeft ? 1 : before == LoggedStep::kMovedRight ? 2 : 0;
    case WalkRoutine::kListPaths:
      if (step == LoggedStep::kPushed) return before == LoggedStep::kMovedToRoot ? 0 : 1;
      // The root's path is set straight after its push; for a child, the move to it comes between
      // the two.
      if (step == LoggedStep::kPathSet) return before == LoggedStep::kPushed ? 0 : 1;
      return 0;
  }
  return 0;
}

// Whether the line holds one of the pieces of `code`, split by " | ".
bool Holds(std::string_view line, std::string_view code) {
  while (!code.empty()) {
    // For "a | b" the bar is at 1, so "a" is tried first and substr(4) leaves "b". With no bar
    // left, the whole rest is the last piece.
    const std::size_t bar = code.find(" | ");
    if (line.find(code.substr(0, bar)) != std::string_view::npos) return true;
    code = bar == std::string_view::npos ? std::string_view() : code.substr(bar + 3);
  }
  return false;
}

}  // namespace

ListingLines::ListingLines(std::string_view listing) {
  while (!listing.empty()) {
    // Without a '\n' the rest of the text is the last line, and a final '\n' adds no empty line
    // after it.
    const std::size_t end = listing.find('\n');
    lines_.push_back(listing.substr(0, end));
    listing = end == std::string_view::npos ? std::string_view() : listing.substr(end + 1);
  }
  for (int r = 0; r < 3; ++r) {
    for (std::uint32_t i = 0; i < lines_.size() && first_[r] == 0; ++i) {
      if (lines_[i].starts_with(kRoutineHeads[r])) first_[r] = i + 1;
    }
    // first_[r] counts from 1, so as an index it is already the line after the head. The body ends
    // at the first line that is just "}": inner braces are indented and do not match.
    for (std::uint32_t i = first_[r]; first_[r] != 0 && i < lines_.size() && last_[r] == 0; ++i) {
      if (lines_[i] == "}") last_[r] = i + 1;
    }
    if (last_[r] == 0) ok_ = false;
    step_lines_[r].resize(kStepKinds);
    for (std::size_t s = 0; s < kStepKinds; ++s) {
      const auto step = static_cast<LoggedStep>(s);
      const std::string_view code = StepRowOf(step).code;
      for (std::uint32_t line = first_[r]; !code.empty() && line != 0 && line <= last_[r]; ++line) {
        if (Holds(lines_[line - 1], code)) {
          step_lines_[r][s].push_back(line);
        }
      }
      const auto routine = static_cast<WalkRoutine>(r);
      // Too many matches clear ok_ as well as too few, since StatementIndex would then point at
      // the wrong one. Where the routine takes no such step, stray matches are tolerated and
      // StepLines passes over them.
      if (step_lines_[r][s].size() != static_cast<std::size_t>(StatementsOf(routine, step)) &&
          StatementsOf(routine, step) != 0) {
        ok_ = false;
      }
    }
  }
}

// Leaves `routine` untouched when it returns false.
bool ListingLines::RoutineAt(std::uint32_t line, WalkRoutine& routine) const {
  for (int r = 0; r < 3; ++r) {
    if (first_[r] != 0 && line >= first_[r] && line <= last_[r]) {
      routine = static_cast<WalkRoutine>(r);
      return true;
    }
  }
  return false;
}

const std::vector<std::uint32_t>& ListingLines::Lines(WalkRoutine routine,
                                                      LoggedStep step) const {
  return step_lines_[Index(routine)][static_cast<std::size_t>(step)];
}

std::uint32_t ListingLines::LineOf(WalkRoutine routine, LoggedStep step,
                                   std::optional<LoggedStep> before) const {
  const std::vector<std::uint32_t>& lines = Lines(routine, step);
  const std::size_t i = StatementIndex(routine, step, before);
  return i < lines.size() ? lines[i] : 0;
}

std::uint32_t ListingLines::LineOf(const WalkLog& log, std::uint64_t k) const {
  const WalkRoutine routine = log.RoutineOf(k);
  // Before a routine's first step comes another routine's step, or no step at all when k is 1, so
  // nothing is passed as the step before.
  const bool first = k == log.FirstStepOf(routine);
  return LineOf(routine, log.At(k), first ? std::nullopt : std::optional(log.At(k - 1)));
}

std::vector<std::uint32_t> ListingLines::StepLines() const {
  std::vector<std::uint32_t> all;
  for (int r = 0; r < 3; ++r) {
    for (std::size_t s = 0; s < kStepKinds; ++s) {
      const auto step = static_cast<LoggedStep>(s);
      if (StatementsOf(static_cast<WalkRoutine>(r), step) == 0) continue;
      // Kinds can share a line, as both moves to `next` in ListPaths do, so repeats are dropped.
      // The result goes by routine and kind, not by line number.
      for (const std::uint32_t line : step_lines_[r][s]) {
        bool seen = false;
        for (const std::uint32_t other : all) seen = seen || other == line;
        if (!seen) all.push_back(line);
      }
    }
  }
  return all;
}

std::uint32_t ListingLines::LineHolding(WalkRoutine routine, std::string_view code) const {
  const int r = Index(routine);
  for (std::uint32_t line = first_[r]; line != 0 && line <= last_[r]; ++line) {
    if (lines_[line - 1].find(code) != std::string_view::npos) return line;
  }
  return 0;
}

const ListingLines& TeachingListingLines() {
  // Built on the first call and kept until the program ends, so the reference can be held.
  static const ListingLines lines(TeachingListing());
  return lines;
}

}  // namespace lab7
