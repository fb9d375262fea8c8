// Checks of the walks' traces that hold for any text, for the tests and the
// fuzz targets. Each returns an empty string, or what broke first.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lab7::testing {

// What the plain build and listings give for a UTF-8 text.
struct PlainListing {
  bool built = false;
  std::vector<std::string> lines;  // UTF-8, symmetric order then paths
  std::string refusal;             // UTF-8, when not built
};

PlainListing ListPlainly(std::string_view utf8);

// Runs the reader and both listings on the Windows-1251 text with a watcher
// that checks every step against the tree and against a stack of its own
// kept from the pushes and pops: the shown stack, cur after each move, the
// path against the stack, the marks, and the written lines against the
// plain listing.
std::string CheckWalkSteps(std::string_view cp1251);

// Checks the lines of `lab7-list --trace --json` for one text, with no
// limit, against its plain listing: steps numbered from 1, the depth and
// the shown top of the stack after each step as the pushes and pops before
// it leave them, the written texts equal to the listing (cut as the trace
// cuts a long text), and the refusal's message at the end.
std::string CheckJsonTrace(const std::vector<std::string>& trace,
                           const PlainListing& plain);

// Traces the UTF-8 text as lab7-list --trace does: in JSON with no limit,
// checked as above, and in both forms at `max_steps`, checked against that
// whole trace: its first steps, the count of the rest, the message.
std::string CheckTraceOfText(std::string_view utf8, std::uint64_t max_steps);

// CheckWalkSteps on the text, and CheckTraceOfText at the edges of the
// limit: none, one, all steps but one, all, one more.
std::string CheckTraceAtEveryLimit(std::string_view utf8);

}  // namespace lab7::testing
