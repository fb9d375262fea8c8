/*
 * Holds one process-wide pointer to the clock in use, at first the steady clock, which changes to
 * the system time do not move.
 */
#include "window/clock.h"

#include <chrono>

namespace {

class MonotonicClock : public Clock {
 public:
  std::int64_t NowMs() const override {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }
};

const MonotonicClock kMonotonic;
const Clock* the_clock = &kMonotonic;

}  // namespace

const Clock& TheClock() { return *the_clock; }

// Stores the address, not a copy.
void SetClock(const Clock* clock) { the_clock = clock != nullptr ? clock : &kMonotonic; }
