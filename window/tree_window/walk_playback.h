// The walks of the last tree built, played: the log and the player over it,
// with the clock that plays them on at a chosen speed. Whoever shows a step
// listens to shown(), which comes at most once a frame while playing.
#pragma once

#include <QObject>
#include <QTimer>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "walk/walk_log.h"
#include "walk/walk_player.h"
#include "window/clock.h"

class WalkPlayback : public QObject {
  Q_OBJECT

 public:
  explicit WalkPlayback(QObject* parent = nullptr);
  ~WalkPlayback() override;

  // Records the walks of the Windows-1251 text and stands paused at step 0.
  // A text the reader refuses leaves nothing to play (StepCount() == 0) and
  // returns false. The text is its owner's, and must stay as it is until
  // the next load, setSource or clear: the player shows where its reader is.
  bool load(const std::string* cp1251);
  // The same on a thread of its own, which reads a copy of the text, so
  // that a large tree's picture is not held up: nothing is played until
  // loaded() comes. A later load or clear drops what an earlier one gave.
  void loadInBackground(const std::string* cp1251);
  bool loading() const { return loading_; }
  // The text to play once it is asked for: the log is recorded, in the
  // background, by prepare() or the first control used, which then takes
  // effect once it is loaded.
  void setSource(const std::string* cp1251);
  void prepare();
  // Recorded or not, nothing waits to be.
  bool prepared() const { return source_ == nullptr; }
  void clear();

  // The text played, or nullptr.
  const std::string* text() const { return text_; }
  const lab7::WalkLog& log() const { return log_; }
  // Only while StepCount() > 0.
  const lab7::WalkPlayer& player() const { return *player_; }
  std::uint64_t step() const { return player_ ? player_->step() : 0; }
  std::uint64_t StepCount() const { return log_.StepCount(); }
  bool playing() const { return timer_.isActive(); }

  // Steps a second while playing; from 0.2 (a step every five seconds) up.
  double speed() const { return speed_; }
  void setSpeed(double steps_per_second);

  // Each stops playing, then moves and shows the step.
  void toStart();
  void back();
  void forward();
  void toEnd();
  void jumpTo(std::uint64_t k);
  // Plays on from here (from the start when at the end); pause stops at
  // once, before the next frame's steps.
  void play();
  void pause();
  void togglePlay();

  // «Проверь себя»: while on, stepping on and playing stop before each step
  // that a question asks about (lab7::QuestionBefore), and questionReached()
  // comes; answered() then takes that step, and plays on to the next one
  // when `play_on`.
  void setQuizStops(bool on);
  bool quizStops() const { return quiz_stops_; }
  // The player stands before a step that a question asks about.
  bool AtQuestion() const;
  void answered(bool play_on);

  // The clock's frame, in milliseconds: each a batch of steps and one show.
  static constexpr int kFrameMs = 16;
  // A frame: while playing, plays on the steps that TheClock() says are
  // due since the last one. The frame timer calls it; so can tests, which
  // step a clock of their own.
  void Tick();

 signals:
  // The step changed: show it.
  void shown();
  void playingChanged(bool playing);
  // A new log, or none.
  void loaded();
  // Stopped before a step that a question asks about.
  void questionReached();

 private:
  void Loaded(const std::string* text, std::unique_ptr<lab7::WalkLog> log);
  void JoinWorker();
  // Records the source first if it is not yet: true when `act` can go on
  // now, else it comes once the log is loaded.
  bool Ready(void (WalkPlayback::*act)());

  const std::string* text_ = nullptr;
  lab7::WalkLog log_;
  std::unique_ptr<lab7::WalkPlayer> player_;
  QTimer timer_;
  std::int64_t last_frame_ms_ = 0;  // on TheClock()
  double speed_ = 2;
  double due_ = 0;  // steps owed, the fraction carried to the next frame
  std::thread worker_;
  std::uint64_t loads_ = 0;  // loads asked for; only the last one's log is kept
  bool loading_ = false;
  bool quiz_stops_ = false;
  const std::string* source_ = nullptr;        // until recorded
  void (WalkPlayback::*pending_)() = nullptr;  // the control used meanwhile
};
