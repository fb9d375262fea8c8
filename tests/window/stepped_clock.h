// A clock that stands still until the test steps it, set for as long as
// it lives: no test waits out a real interval.
#pragma once

#include "window/clock.h"

class SteppedClock : public Clock {
 public:
  SteppedClock() { SetClock(this); }
  ~SteppedClock() override { SetClock(nullptr); }
  SteppedClock(const SteppedClock&) = delete;
  SteppedClock& operator=(const SteppedClock&) = delete;

  std::int64_t NowMs() const override { return now_; }
  void Step(std::int64_t ms) { now_ += ms; }

 private:
  std::int64_t now_ = 0;
};
