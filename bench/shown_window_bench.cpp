// The shown window, as a person uses it: a tree text pasted into the input
// box through the clipboard, the build command clicked, the memo scrolled.
// Every figure ends when the window has painted what changed.
// Run under an X server (bench/run.sh starts Xvfb):
//   QT_QPA_PLATFORM=xcb build-release/bench/lab7_shown_window_bench
// One case a process, for its own peak memory (`peak_kib`).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QScrollBar>
#include <QTimer>
#include <QtTest>
#include <chrono>
#include <random>

#include "bench/paint_watch.h"
#include "testing/tree_gen.h"
#include "text/cp1251.h"
#include "window/Unit1.h"
#include "window/listing_view.h"
#include "window/long_line_edit.h"

namespace {

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
         (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The resident memory now, in MiB.
double ResidentMib() {
  long pages = 0, resident = 0;
  if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(statm);
  }
  return resident * (sysconf(_SC_PAGESIZE) / 1048576.0);
}

long PeakKib() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

void Wait(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

struct ShownForm {
  TForm1 form;
  QStringList messages;

  ShownForm() {
    form.setMessageShower([this](const QString& m) { messages << m; });
    form.show();
    if (!QTest::qWaitForWindowExposed(&form)) qFatal("the window was not shown");
    form.activateWindow();
    Wait(200);
  }

  // Pastes `text` over the whole input box, as Ctrl+A, Ctrl+V do; returns
  // the seconds until the box has painted it.
  double Paste(const QString& text) {
    QApplication::clipboard()->setText(text);
    Wait(100);
    form.Edit1->setFocus();
    PaintWatch watch(form.Edit1);
    QElapsedTimer timer;
    timer.start();
    QTest::keyClick(form.Edit1, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(form.Edit1, Qt::Key_V, Qt::ControlModifier);
    watch.WaitForPaint();
    return timer.nsecsElapsed() / 1e9;
  }

  // Clicks the build command; returns the seconds until the memo has
  // painted its first lines.
  double Build() {
    PaintWatch watch(form.Memo1);
    QElapsedTimer timer;
    timer.start();
    const QPoint at = form.StaticText1->rect().center();
    QTest::mousePress(form.StaticText1, Qt::LeftButton, {}, at);
    QTest::mouseRelease(form.StaticText1, Qt::LeftButton, {}, at);
    watch.WaitForPaint();
    return timer.nsecsElapsed() / 1e9;
  }
};

QString TreeText(lab7::TreeShape shape, std::int64_t n) {
  return QString::fromStdString(lab7::ToUtf8(lab7::MakeTreeText(shape, n)));
}

// Paste, then click: the time to the first lines of the memo.
void BM_ClickToFirstLines(benchmark::State& state, lab7::TreeShape shape) {
  ShownForm shown;
  const double paste = shown.Paste(TreeText(shape, state.range(0)));
  const double before = ResidentMib();
  for (auto _ : state) {
    state.SetIterationTime(shown.Build());
  }
  // What the memo keeps once the tree is gone.
  state.counters["memo_mib"] = ResidentMib() - before;
  if (!shown.messages.isEmpty()) {
    state.SkipWithError(shown.messages.front().toStdString().c_str());
  }
  state.counters["paste_s"] = paste;
  state.counters["peak_kib"] = PeakKib();
}

// Scrolls the filled memo to its end, its middle, its start and random
// lines, each until painted.
void BM_Scroll(benchmark::State& state) {
  ShownForm shown;
  shown.Paste(TreeText(lab7::TreeShape::kRandom, state.range(0)));
  shown.Build();
  auto* area = qobject_cast<QAbstractScrollArea*>(shown.form.Memo1);
  QScrollBar* bar = area->verticalScrollBar();
  PaintWatch watch(shown.form.Memo1);
  std::mt19937 random(7);
  int step = 0;
  for (auto _ : state) {
    const int to = step % 4 == 0   ? bar->maximum()
                   : step % 4 == 1 ? bar->maximum() / 2
                   : step % 4 == 2 ? 0
                                   : std::uniform_int_distribution<int>(0, bar->maximum())(random);
    ++step;
    watch.Reset();
    QElapsedTimer timer;
    timer.start();
    bar->setValue(to);
    watch.WaitForPaint();
    state.SetIterationTime(timer.nsecsElapsed() / 1e9);
  }
  state.counters["positions"] = bar->maximum();
}

// The text of a random tree in the focused input box, nothing else
// happening: the share of a core the window uses.
void BM_IdleWithLongText(benchmark::State& state) {
  ShownForm shown;
  QString text = TreeText(lab7::TreeShape::kRandom, state.range(0));
  const double before = ResidentMib();
  const double paste = shown.Paste(text);
  QApplication::clipboard()->clear();
  text.clear();
  text.squeeze();
  QTest::keyClick(shown.form.Edit1, Qt::Key_Home);
  Wait(1000);
  // The box's text and its undo step, with the clipboard let go.
  state.counters["box_mib"] = ResidentMib() - before;
  double share = 0;
  for (auto _ : state) {
    const double cpu = CpuSeconds();
    QElapsedTimer timer;
    timer.start();
    Wait(5000);
    share = (CpuSeconds() - cpu) / (timer.nsecsElapsed() / 1e9);
  }
  state.counters["paste_s"] = paste;
  state.counters["core_share"] = share;
  state.counters["focused"] = QApplication::focusWidget() == shown.form.Edit1;
  state.counters["peak_kib"] = PeakKib();
}

// A character typed at the start of the long text, where an insertion
// moves all of it, until painted.
void BM_TypeInLongText(benchmark::State& state) {
  ShownForm shown;
  shown.Paste(TreeText(lab7::TreeShape::kRandom, state.range(0)));
  QTest::keyClick(shown.form.Edit1, Qt::Key_Home);
  Wait(500);
  PaintWatch watch(shown.form.Edit1);
  for (auto _ : state) {
    watch.Reset();
    QElapsedTimer timer;
    timer.start();
    QTest::keyClick(shown.form.Edit1, Qt::Key_X);
    watch.WaitForPaint();
    state.SetIterationTime(timer.nsecsElapsed() / 1e9);
    QTest::keyClick(shown.form.Edit1, Qt::Key_Backspace);
    watch.Reset();
    watch.WaitForPaint();
  }
}

BENCHMARK_CAPTURE(BM_ClickToFirstLines, random, lab7::TreeShape::kRandom)
    ->Arg(1'000'000)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ClickToFirstLines, caterpillar, lab7::TreeShape::kCaterpillar)
    ->Arg(10'000)->Arg(100'000)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Scroll)->Arg(1'000'000)->Iterations(40)->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IdleWithLongText)->Arg(100'000)->Arg(1'000'000)->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TypeInLongText)->Arg(1'000'000)->Iterations(10)->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qgetenv("QT_QPA_PLATFORM").isEmpty()) qputenv("QT_QPA_PLATFORM", "xcb");
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
