// lab7-list's own memory hint for a large tree text: its buffer asks for
// the system's large pages, so that it takes a few page faults instead of
// thousands. Only a hint: where the system cannot give them, nothing
// changes.
#pragma once

#include <cstddef>

namespace lab7::cli {

// Asks for large pages for the whole large pages inside [start, start+size),
// memory not yet written, such as a large string just reserved.
void PreferLargePages(void* start, std::size_t size);

}  // namespace lab7::cli
