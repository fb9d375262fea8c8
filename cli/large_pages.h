// lab7-list's own memory hints for a large tree text: its buffer and the
// heap that its long names go to ask for the system's large pages, so that
// they take a few page faults instead of thousands. Only hints: where the
// system cannot give them, nothing changes.
#pragma once

#include <cstddef>

namespace lab7::cli {

// Asks for large pages for the whole large pages inside [start, start+size),
// memory not yet written, such as a large string just reserved.
void PreferLargePages(void* start, std::size_t size);

// Makes the heap of malloc grow in steps of large pages, for a program that
// is about to make many small objects at once. Call it once, early, from the
// program's main thread.
void GrowHeapInLargePages();

}  // namespace lab7::cli
