// lab7-list --trace: every step that the reader and both listings take on a
// text, one line a step, for watching the walks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "tree/output.h"

namespace lab7::cli {

struct TraceOptions {
  bool json = false;                // one JSON object a step
  std::uint64_t max_steps = 1000;   // steps written; the rest are counted
  std::optional<std::size_t> line;  // the input line, in each JSON object
};

// Reads the UTF-8 text and lists it, watching every step, and writes one
// line (UTF-8) per step to `out` in place of the listing: the first
// max_steps steps, then "… K more steps" when there were more. Returns true;
// a refused text is traced up to the refusal, its message (UTF-8) ends the
// trace and goes into `refusal`, and false is returned. `utf8` is emptied
// once it is read.
//
// Each step's record is bounded: a name, path or line of more than 64
// characters is shown as its first 60 and "…", its length beside it, and
// a stack deeper than 3 by its top 2 names and its depth. In plain lines:
//   read «AAAA…» (100,000 characters)      stack «C» «B» … (depth 9,998)
// In JSON, {"step": N, "routine": R, "action": CODE, FIELDS, "words": TEXT,
// "cur": NAME or null, "cur_visited": B, "depth": D, "stack": [NAMES, top
// first], "stack_visited": [B, ...]}, where a cut text KEY has "KEY_length":
// N after it, and the stack is there only when D is at most 3; a deeper
// stack is rebuilt from the pushes and pops. The visited mark is never in
// a JSON name, which may begin with • itself: the _visited fields tell it.
bool TraceTree(std::string&& utf8, const TraceOptions& options,
               LineList& out, std::string& refusal);

}  // namespace lab7::cli
