/*
 * Records the walks of a text into a log and moves a player through it, by hand or by a timer. The
 * log is made on the calling thread or on a worker, but it is put in place by Loaded() alone, on
 * this object's thread. Controls first pass Ready(), which starts a recording still due and keeps
 * the control for later. While playing, Tick() turns the time passed into steps.
 */
#include "window/tree_window/walk_playback.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <utility>

#include "tree/output.h"
#include "walk/walk_quiz.h"

namespace {

// RecordWalks() wants somewhere to write its lines; here the log alone is kept.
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

WalkPlayback::~WalkPlayback() { JoinWorker(); }

// A std::thread still joinable may be neither assigned to nor destroyed, so this comes before each
// new worker and in the destructor.
void WalkPlayback::JoinWorker() {
  if (worker_.joinable()) worker_.join();
}

namespace {

// Gives null when the text is refused or memory runs out. It touches no member, so the worker can
// run it.
std::unique_ptr<lab7::WalkLog> Record(const std::string& cp1251) {
  auto log = std::make_unique<lab7::WalkLog>();
  DroppedLines lines;
  lab7::KeptMessage message;
  try {
    if (!lab7::RecordWalks(cp1251, lines, message, *log)) log.reset();
  } catch (const std::bad_alloc&) {
    log.reset();
  }
  return log;
}

}  // namespace

bool WalkPlayback::load(const std::string* cp1251) {
  ++loads_;
  JoinWorker();
  Loaded(cp1251, Record(*cp1251));
  return StepCount() > 0;
}

void WalkPlayback::loadInBackground(const std::string* cp1251) {
  const std::uint64_t load = ++loads_;
  JoinWorker();
  loading_ = true;
  Loaded(nullptr, nullptr);
  worker_ = std::thread([this, load, cp1251, copy = *cp1251] {
    // Shared, so that the lambda posted below can be copied.
    std::shared_ptr<lab7::WalkLog> log = Record(copy);
    QMetaObject::invokeMethod(
        this,
        [this, load, cp1251, log] {
          // Runs on this object's thread, so loads_ needs no lock. If load 3 ends after clear()
          // has made the count 4, its log is dropped.
          if (load != loads_) return;
          loading_ = false;
          Loaded(cp1251, log ? std::make_unique<lab7::WalkLog>(std::move(*log)) : nullptr);
        },
        Qt::QueuedConnection);
  });
}

void WalkPlayback::Loaded(const std::string* text, std::unique_ptr<lab7::WalkLog> log) {
  pause();
  // The player reads log_, so it goes before the log is replaced, and the new one is made after.
  player_.reset();
  log_ = log ? std::move(*log) : lab7::WalkLog();
  text_ = log ? text : nullptr;
  if (log) player_ = std::make_unique<lab7::WalkPlayer>(log_);
  emit loaded();
  emit shown();
  // Taken out before it is called, so it runs once. The empty Loaded() at the start of a
  // background load has no player and leaves it waiting.
  if (player_ && pending_ != nullptr) (this->*std::exchange(pending_, nullptr))();
}

void WalkPlayback::clear() {
  ++loads_;
  loading_ = false;
  source_ = nullptr;
  pending_ = nullptr;
  JoinWorker();
  Loaded(nullptr, nullptr);
}

void WalkPlayback::setSource(const std::string* cp1251) {
  ++loads_;
  loading_ = false;
  pending_ = nullptr;
  JoinWorker();
  // Shown at once as a text to play, never as none: the controls stay.
  source_ = cp1251;
  Loaded(nullptr, nullptr);
}

void WalkPlayback::prepare() {
  if (source_ == nullptr || loading_) return;
  // Emptying source_ makes a second call do nothing.
  loadInBackground(std::exchange(source_, nullptr));
}

void WalkPlayback::setSpeed(double steps_per_second) {
  speed_ = std::max(steps_per_second, 0.2);
}

bool WalkPlayback::Ready(void (WalkPlayback::*act)()) {
  if (player_) return true;
  if (source_ != nullptr || loading_) {
    // The last control wins: forward and then toEnd during a load leaves toEnd.
    pending_ = act;
    prepare();
  }
  return false;
}

void WalkPlayback::toStart() {
  if (Ready(&WalkPlayback::toStart)) jumpTo(0);
}

void WalkPlayback::back() {
  if (Ready(&WalkPlayback::back) && step() > 0) jumpTo(step() - 1);
}

void WalkPlayback::forward() {
  if (!Ready(&WalkPlayback::forward) || step() == StepCount()) return;
  if (AtQuestion()) {
    pause();
    emit questionReached();
    return;
  }
  jumpTo(step() + 1);
}

void WalkPlayback::setQuizStops(bool on) {
  quiz_stops_ = on;
  if (on && AtQuestion()) {
    pause();
    emit questionReached();
  }
}

bool WalkPlayback::AtQuestion() const {
  return quiz_stops_ && player_ && lab7::QuestionBefore(*player_).has_value();
}

void WalkPlayback::answered(bool play_on) {
  if (!player_ || step() == StepCount()) return;
  pause();
  // Moves the player itself, as forward() would stop at the same question again.
  player_->Forward();
  emit shown();
  if (play_on && step() < StepCount()) play();
}

void WalkPlayback::toEnd() {
  if (Ready(&WalkPlayback::toEnd)) jumpTo(StepCount());
}

void WalkPlayback::jumpTo(std::uint64_t k) {
  pause();
  if (!player_) return;
  player_->JumpTo(std::min(k, StepCount()));
  emit shown();
}

void WalkPlayback::play() {
  if (!Ready(&WalkPlayback::play) || playing()) return;
  if (step() == StepCount()) player_->JumpTo(0);
  // The first step comes at once, the rest at the speed.
  due_ = 1;
  last_frame_ms_ = TheClock().NowMs();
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
  if (!Ready(&WalkPlayback::togglePlay)) return;
  if (playing()) {
    pause();
  } else {
    play();
  }
}

// Owes speed times the time passed and takes the whole steps. At 100 steps a second a 16 ms frame
// adds 1.6: one step is taken and 0.6 carried, the next frame makes 2.2 and takes two. At 2 a
// second a frame adds 0.032, so most frames move nothing.
void WalkPlayback::Tick() {
  if (!player_ || !playing()) return;
  const std::int64_t now = TheClock().NowMs();
  due_ += speed_ * static_cast<double>(now - last_frame_ms_) / 1000.0;
  last_frame_ms_ = now;
  const double whole = std::floor(due_);
  due_ -= whole;
  const std::uint64_t steps =
      std::min<std::uint64_t>(static_cast<std::uint64_t>(whole), StepCount() - step());
  if (quiz_stops_) {
    // Step by step, to stop before the first that is asked about.
    for (std::uint64_t taken = 0; taken < steps && !AtQuestion(); ++taken) player_->Forward();
    if (AtQuestion()) {
      pause();
      emit shown();
      emit questionReached();
      return;
    }
    // Paused before shown(), so that listeners already find playing() false at the last step.
    if (step() == StepCount()) pause();
    if (steps > 0) emit shown();
    return;
  }
  if (steps == 0) return;
  player_->JumpTo(step() + steps);
  if (step() == StepCount()) pause();
  emit shown();
}
