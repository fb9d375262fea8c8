// The time the player and the double and triple clicks go by: the
// monotonic clock, unless a test has set a clock of its own that it steps
// by hand (as LevelDB's tests do through Env::NowMicros).
#pragma once

#include <cstdint>
#include <optional>

class Clock {
 public:
  virtual ~Clock() = default;
  // Milliseconds since some fixed moment; never less than before.
  virtual std::int64_t NowMs() const = 0;
};

// The clock set, else the monotonic one.
const Clock& TheClock();
// Sets the clock every reader goes by; nullptr sets the monotonic one back.
// The clock must outlive its use.
void SetClock(const Clock* clock);

// A moment on TheClock(), to ask later how long ago it was.
class ClockMark {
 public:
  void Set() { at_ = TheClock().NowMs(); }
  void Clear() { at_.reset(); }
  // Whether the mark is set, less than `ms` ago.
  bool Within(std::int64_t ms) const { return at_ && TheClock().NowMs() - *at_ < ms; }

 private:
  std::optional<std::int64_t> at_;
};
