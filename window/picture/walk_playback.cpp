/*
 * Records a text's walks into a log and plays them back step by step. Every move ends in the
 * player's JumpTo followed by shown; the buttons' moves go through jumpTo, which pauses first,
 * while the timer's Tick moves the player itself and so keeps playing. Without a player, moves and
 * play do nothing.
 */
#include "window/picture/walk_playback.h"

#include <algorithm>
#include <cmath>

#include "tree/output.h"

namespace {

class DroppedLines : public lab7::LineList {
 public:
  void Clear() override {}
  void Add(std::string_view) override {}
};

}  // namespace

WalkPlayback::WalkPlayback(QObject* parent) : QObject(parent) {
  timer_.setTimerType(Qt::PreciseTimer);
  timer_.setInterval(kFrameMs);
  connect(&timer_, &QTimer::timeout, this, &WalkPlayback::Tick);
}

WalkPlayback::~WalkPlayback() = default;

bool WalkPlayback::load(const QString& text, const std::string& cp1251) {
  pause();
  // The player is built from log_, so it goes before RecordWalks refills the log.
  player_.reset();
  DroppedLines lines;
  lab7::KeptMessage message;
  const bool recorded = lab7::RecordWalks(cp1251, lines, message, log_);
  text_ = recorded ? text : QString();
  if (recorded) player_ = std::make_unique<lab7::WalkPlayer>(log_);
  emit loaded();
  emit shown();
  return recorded;
}

void WalkPlayback::clear() {
  pause();
  player_.reset();
  log_ = lab7::WalkLog();
  text_.clear();
  emit loaded();
  emit shown();
}

void WalkPlayback::setSpeed(double steps_per_second) {
  // The floor of 0.2 means one step in five seconds at the slowest.
  speed_ = std::max(steps_per_second, 0.2);
}

void WalkPlayback::toStart() { jumpTo(0); }

void WalkPlayback::back() {
  if (step() > 0) jumpTo(step() - 1);
}

void WalkPlayback::forward() {
  if (step() < StepCount()) jumpTo(step() + 1);
}

void WalkPlayback::toEnd() { jumpTo(StepCount()); }

void WalkPlayback::jumpTo(std::uint64_t k) {
  pause();
  if (!player_) return;
  player_->JumpTo(std::min(k, StepCount()));
  emit shown();
}

void WalkPlayback::play() {
  if (!player_ || playing()) return;
  // Playing from the end starts over.
  if (step() == StepCount()) player_->JumpTo(0);
  // The first step comes at once, the rest at the speed.
  due_ = 1;
  clock_.start();
  timer_.start();
  emit playingChanged(true);
  Tick();
}

void WalkPlayback::pause() {
  if (!playing()) return;
  timer_.stop();
  emit playingChanged(false);
}

void WalkPlayback::togglePlay() {
  if (playing()) {
    pause();
  } else {
    play();
  }
}

void WalkPlayback::Tick() {
  if (!player_) return;
  // Counts time really elapsed, so late ticks lose no steps. The fraction carries over: at 5 steps
  // a second, 50 ms adds 0.25, and four such ticks make a step.
  due_ += speed_ * static_cast<double>(clock_.restart()) / 1000.0;
  const double whole = std::floor(due_);
  due_ -= whole;
  const std::uint64_t steps =
      std::min<std::uint64_t>(static_cast<std::uint64_t>(whole), StepCount() - step());
  if (steps == 0) return;
  player_->JumpTo(step() + steps);
  if (step() == StepCount()) pause();
  emit shown();
}
