// Where each logged step stands in the teaching listing: the line of the
// statement that takes it, inside its own routine. A step's statement is
// found by the code the step table gives for it (StepRow::code), among the
// lines of its routine; a routine that takes the same kind of step at
// several places (its pushes, say) tells them apart by the step before. So
// the lines follow the listing as it is written, and no number is kept by
// hand.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "tree/walk_observer.h"
#include "walk/walk_log.h"

namespace lab7 {

class ListingLines {
 public:
  // Finds the routines and the steps' statements in `listing` (C++ text,
  // lines ended by '\n'). Ok() tells whether every one was found.
  explicit ListingLines(std::string_view listing);

  bool Ok() const { return ok_; }
  // The 1-based lines of the routine's definition, from its head to its
  // closing brace.
  std::uint32_t FirstLine(WalkRoutine routine) const { return first_[Index(routine)]; }
  std::uint32_t LastLine(WalkRoutine routine) const { return last_[Index(routine)]; }
  // The routine whose lines hold `line`, if any: the one the code pane shows.
  bool RoutineAt(std::uint32_t line, WalkRoutine& routine) const;

  // The line of a step of `routine` that came after `before` (nothing for
  // the routine's first step); 0 for a step the routine has no statement
  // for (none of a walk's, when Ok()).
  std::uint32_t LineOf(WalkRoutine routine, LoggedStep step,
                       std::optional<LoggedStep> before) const;
  // The line of step k (1 <= k <= log.StepCount()).
  std::uint32_t LineOf(const WalkLog& log, std::uint64_t k) const;

  // Every line some step can be on: the statements the table names.
  std::vector<std::uint32_t> StepLines() const;

  // The line of the first statement in the routine holding `code`, 0 if
  // none: the conditions the questions point at.
  std::uint32_t LineHolding(WalkRoutine routine, std::string_view code) const;

 private:
  static int Index(WalkRoutine routine) { return static_cast<int>(routine); }
  // The routine's lines holding the step's code, in order.
  const std::vector<std::uint32_t>& Lines(WalkRoutine routine, LoggedStep step) const;

  std::vector<std::string_view> lines_;  // lines_[i] is line i + 1
  std::uint32_t first_[3] = {0, 0, 0};
  std::uint32_t last_[3] = {0, 0, 0};
  // By routine, then by LoggedStep.
  std::vector<std::vector<std::uint32_t>> step_lines_[3];
  bool ok_ = true;
};

// The lines of the teaching listing (walk/teaching_listing.h), found once.
const ListingLines& TeachingListingLines();

}  // namespace lab7
