// The player of the window «Дерево» shown, on a 10^6-node tree of each
// shape: recording the steps, a single step with the player's own widgets
// painted (the picture's redrawn frame is timed apart), jumps, playing at
// full speed with the picture redrawn each frame, and a click on pause while
// it plays, from the moment the click is queued until playing stops; and
// steps on a tree with a name of four million characters.
// Run under an X server (bench/run.sh starts Xvfb):
//   QT_QPA_PLATFORM=xcb build-release/bench/lab7_player_window_bench
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QSlider>
#include <QToolButton>
#include <QtTest>
#include <algorithm>
#include <random>
#include <vector>

#include "bench/paint_watch.h"
#include "bench/window_shape_bench.h"
#include "testing/tree_gen.h"
#include "text/cp1251.h"
#include "window/Unit1.h"
#include "window/listing_view.h"
#include "window/long_line_edit.h"
#include "window/tree_window/tree_view.h"
#include "window/tree_window/tree_window.h"
#include "window/tree_window/walk_quiz_panel.h"
#include "window/tree_window/walk_playback.h"
#include "window/tree_window/walk_player_panel.h"
#include "window/tree_window/walk_stack_column.h"

namespace {

// The form shown with `cp1251` typed and built, and «Дерево» open over it.
TreeWindow* BuiltAndShown(TForm1& form, const std::string& cp1251) {
  form.setMessageShower([&](const QString& m) { qFatal("%s", qPrintable(m)); });
  form.Edit1->setText(QString::fromStdString(lab7::ToUtf8(cp1251)));
  form.show();
  if (!QTest::qWaitForWindowExposed(&form)) qFatal("the window was not shown");
  form.StaticText1Click(form.StaticText1);
  form.ShowTreeWindow();
  TreeWindow* window = form.treeWindow();
  if (!QTest::qWaitForWindowExposed(window)) qFatal("the picture was not shown");
  return window;
}

// What «Дерево» shows besides the player: nothing more, the code pane, or
// the code and «Проверь себя», where a step forwards before a branch shows
// its question instead.
enum class Shown { kPlayer, kCode, kCodeAndQuestions };

void BM_Player(benchmark::State& state, lab7::TreeShape shape, Shown shown_too) {
  const std::string cp1251 = lab7::MakeTreeText(shape, 1'000'000);
  TForm1 form;
  TreeWindow* window = BuiltAndShown(form, cp1251);
  WalkPlayback* playback = window->playback();
  WalkPlayerPanel* panel = window->playerPanel();
  TreeView* view = window->view();
  if (shown_too == Shown::kCode) window->quizPanel()->codeSwitch()->setChecked(true);
  if (shown_too == Shown::kCodeAndQuestions) window->quizPanel()->quizSwitch()->setChecked(true);

  double record_s = 0;
  for (auto _ : state) {
    QElapsedTimer timer;
    timer.start();
    playback->prepare();
    while (playback->StepCount() == 0) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    record_s = timer.nsecsElapsed() / 1e9;
    state.SetIterationTime(record_s);
  }
  const std::uint64_t steps = playback->StepCount();
  QCoreApplication::processEvents();

  // Single steps, each shown: the step, the words, the stack, the memo's
  // line; the player's widgets painted there and then; the picture's frame
  // timed on its own.
  std::mt19937 random(7);
  std::vector<double> step_ms, view_ms;
  PaintWatch slider_paints(panel->slider());
  int slider_painted = 0;
  for (int i = 0; i < 200; ++i) {
    playback->jumpTo(std::uniform_int_distribution<std::uint64_t>(1, steps - 1)(random));
    QCoreApplication::processEvents();
    for (const bool forward : {true, false}) {
      // The picture's frame apart: a repaint of one widget paints every
      // part of its window that waits for it.
      view->viewport()->setUpdatesEnabled(false);
      const int slider_before = slider_paints.Paints();
      QElapsedTimer timer;
      timer.start();
      if (forward) {
        playback->forward();
      } else {
        playback->back();
      }
      // What the step changed, laid out and painted, as the event loop
      // would: the words, the slider, the stack, the memo's line.
      QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
      QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
      step_ms.push_back(timer.nsecsElapsed() / 1e6);
      slider_painted += slider_paints.Paints() > slider_before ? 1 : 0;
      view->viewport()->setUpdatesEnabled(true);
      timer.restart();
      view->viewport()->repaint();
      view_ms.push_back(timer.nsecsElapsed() / 1e6);
    }
  }

  // Jumps: the whole way from the start to the end, the end to the middle,
  // and anywhere, each shown and the player's widgets painted.
  std::vector<double> jump_ms;
  const auto jump = [&](std::uint64_t k) {
    QElapsedTimer timer;
    timer.start();
    playback->jumpTo(k);
    panel->repaint();
    window->stackColumn()->repaint();
    jump_ms.push_back(timer.nsecsElapsed() / 1e6);
  };
  for (int i = 0; i < 3; ++i) {
    playback->jumpTo(0);
    jump(steps);
    jump(steps / 2);
  }
  for (int i = 0; i < 20; ++i) jump(std::uniform_int_distribution<std::uint64_t>(0, steps)(random));

  // Playing at full speed for two seconds, the picture redrawn as it goes.
  panel->speedBox()->setCurrentIndex(panel->speedBox()->count() - 1);
  playback->jumpTo(0);
  PaintWatch view_paints(view->viewport());
  int shown = 0;
  QElapsedTimer played;
  const auto counting = QObject::connect(playback, &WalkPlayback::shown, [&] { ++shown; });
  played.start();
  view_paints.Reset();
  playback->play();
  while (played.elapsed() < 2000 && playback->playing()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  const double play_s = played.nsecsElapsed() / 1e9;
  const std::uint64_t played_steps = playback->step();
  playback->pause();
  const int frames = view_paints.Paints();
  QObject::disconnect(counting);

  // A click on pause, queued at a moment while playing, until it stops.
  auto* play_button = panel->findChildren<QToolButton*>()[2];
  std::vector<double> pause_ms;
  for (int i = 0; i < 20; ++i) {
    playback->jumpTo(std::uniform_int_distribution<std::uint64_t>(0, steps / 2)(random));
    playback->play();
    QTest::qWait(std::uniform_int_distribution<int>(50, 150)(random));
    QElapsedTimer timer;
    const QPointF at = QRectF(play_button->rect()).center();
    timer.start();
    QCoreApplication::postEvent(play_button, new QMouseEvent(QEvent::MouseButtonPress, at,
        play_button->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(play_button, new QMouseEvent(QEvent::MouseButtonRelease, at,
        play_button->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
    while (playback->playing()) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    pause_ms.push_back(timer.nsecsElapsed() / 1e6);
  }

  // The share of the timed steps that painted the slider they moved: 1
  // when the time covers the paint.
  state.counters["steps_painted"] = double(slider_painted) / double(step_ms.size());
  state.counters["steps"] = double(steps);
  state.counters["record_s"] = record_s;
  state.counters["log_bytes_step"] = double(playback->log().Bytes()) / double(steps);
  state.counters["step_p50_ms"] = Percentile(step_ms, 0.5);
  state.counters["step_p95_ms"] = Percentile(step_ms, 0.95);
  state.counters["step_max_ms"] = Percentile(step_ms, 1.0);
  state.counters["view_frame_p95_ms"] = Percentile(view_ms, 0.95);
  state.counters["jump_max_ms"] = Percentile(jump_ms, 1.0);
  state.counters["play_steps_s"] = double(played_steps) / play_s;
  state.counters["play_shown_s"] = shown / play_s;
  state.counters["play_frames_s"] = frames / play_s;
  state.counters["play_frames_shown"] = double(frames) / shown;
  state.counters["pause_max_ms"] = Percentile(pause_ms, 1.0);
}

// A three-node tree whose root's name has four million characters, shown in
// the form and «Дерево»: each step by the Right key or Left on the slider,
// with everything it changed painted (the picture, the memo, the words), and
// a resize of «Дерево» painted.
void BM_PlayerLongName(benchmark::State& state) {
  const std::string cp1251 = "(" + std::string(4'000'000, 'x') + "(L()())(R()()))";
  TForm1 form;
  TreeWindow* window = BuiltAndShown(form, cp1251);
  WalkPlayback* playback = window->playback();
  QSlider* slider = window->playerPanel()->slider();
  slider->setFocus();
  playback->prepare();
  while (playback->StepCount() == 0) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  QCoreApplication::processEvents();
  std::vector<double> step_ms, resize_ms;
  for (auto _ : state) {
    for (const Qt::Key key : {Qt::Key_Right, Qt::Key_Left}) {
      for (std::uint64_t k = 0; k + 1 < playback->StepCount(); ++k) {
        QElapsedTimer timer;
        timer.start();
        QTest::keyClick(slider, key);
        window->repaint();
        form.repaint();
        step_ms.push_back(timer.nsecsElapsed() / 1e6);
      }
    }
    for (int i = 0; i < 10; ++i) {
      QElapsedTimer timer;
      timer.start();
      window->resize(window->width() + (i % 2 == 0 ? 40 : -40), window->height());
      QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
      window->repaint();
      resize_ms.push_back(timer.nsecsElapsed() / 1e6);
    }
    state.SetIterationTime(Percentile(step_ms, 0.5) / 1e3);
  }
  state.counters["steps"] = double(step_ms.size());
  state.counters["step_p50_ms"] = Percentile(step_ms, 0.5);
  state.counters["step_max_ms"] = Percentile(step_ms, 1.0);
  state.counters["resize_max_ms"] = Percentile(resize_ms, 1.0);
}
BENCHMARK(BM_PlayerLongName)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

#define LAB7_PLAYER_CASE(shape)                                               \
  BENCHMARK_CAPTURE(BM_Player, shape, lab7::TreeShape::k##shape, Shown::kPlayer) \
      ->Iterations(1)                                                         \
      ->UseManualTime()                                                       \
      ->Unit(benchmark::kMillisecond);                                        \
  BENCHMARK_CAPTURE(BM_Player, shape##_code, lab7::TreeShape::k##shape, Shown::kCode) \
      ->Iterations(1)                                                         \
      ->UseManualTime()                                                       \
      ->Unit(benchmark::kMillisecond);                                        \
  BENCHMARK_CAPTURE(BM_Player, shape##_code_quiz, lab7::TreeShape::k##shape,   \
                    Shown::kCodeAndQuestions)                                 \
      ->Iterations(1)                                                         \
      ->UseManualTime()                                                       \
      ->Unit(benchmark::kMillisecond);
LAB7_EACH_TREE_SHAPE(LAB7_PLAYER_CASE)

LAB7_QT_BENCHMARK_MAIN()
