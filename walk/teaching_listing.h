// The exercise written as a student would write it, walk/teaching_listing.cpp:
// one short C++ program that reads a tree text from standard input and writes
// the memo's lines. It is shown beside the walks (its line numbers are the
// steps' lines) and printed by lab7-list --code; the tests compile it and
// check that it writes what lab7-list writes.
#pragma once

#include <string_view>

namespace lab7 {

// The listing's text, UTF-8, each line ended by '\n'.
std::string_view TeachingListing();

}  // namespace lab7
