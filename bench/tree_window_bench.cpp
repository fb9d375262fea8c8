// The window «Дерево» shown, as a person uses it, on a 10^6-node tree of
// each shape: the memo's command «Показать дерево» until the picture's first
// frame, then frames at 1920x1080 while panning and zooming, and the memory
// the picture takes beyond its tree.
// Run under an X server of at least 1920x1200 (bench/run.sh starts Xvfb):
//   QT_QPA_PLATFORM=xcb build-release/bench/lab7_tree_window_bench
// One case a process (--benchmark_filter), so that each has its own memory.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <QApplication>
#include <QLabel>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QtTest>
#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "bench/paint_watch.h"
#include "bench/window_shape_bench.h"
#include "testing/tree_gen.h"
#include "text/cp1251.h"
#include "tree/reader.h"
#include "window/Unit1.h"
#include "window/long_line_edit.h"
#include "window/tree_window/tree_view.h"
#include "window/tree_window/tree_window.h"

namespace {

// Bytes the heap has handed out and not had back.
double HeapBytes() {
  const struct mallinfo2 info = mallinfo2();
  return double(info.uordblks) + double(info.hblkhd);
}

void BM_TreeWindow(benchmark::State& state, lab7::TreeShape shape) {
  const auto n = static_cast<std::size_t>(state.range(0));
  const std::string cp1251 = lab7::MakeTreeText(shape, n);
  TForm1 form;
  QStringList messages;
  form.setMessageShower([&](const QString& m) { messages << m; });
  form.Edit1->setText(QString::fromStdString(lab7::ToUtf8(cp1251)));
  form.show();
  if (!QTest::qWaitForWindowExposed(&form)) qFatal("the window was not shown");
  form.StaticText1Click(form.StaticText1);
  if (!messages.isEmpty()) {
    state.SkipWithError(messages.front().toStdString().c_str());
    return;
  }
  // The tree alone, as the window builds it, for what the picture adds.
  double tree_heap;
  {
    const double heap = HeapBytes();
    lab7::KeptMessage none;
    std::unique_ptr<lab7::Ttree> tree;
    lab7::BuildTree(tree, cp1251, none);
    tree_heap = HeapBytes() - heap;
  }
  QCoreApplication::processEvents();
  const double heap_before = HeapBytes();

  double first_frame = 0;
  std::vector<double> frames;
  for (auto _ : state) {
    QElapsedTimer timer;
    timer.start();
    form.ShowTreeWindow();
    TreeWindow* window = form.treeWindow();
    PaintWatch watch(window->view()->viewport());
    watch.WaitForPaint();
    first_frame = timer.nsecsElapsed() / 1e9;
    state.SetIterationTime(first_frame);
  }
  TreeWindow* window = form.treeWindow();
  const double picture_heap = HeapBytes() - heap_before - tree_heap;
  TreeView* view = window->view();
  // The view itself at 1920x1080.
  window->resize(window->size() + QSize(1920, 1080) - view->viewport()->size());
  QTest::qWait(300);
  view->fit();
  QCoreApplication::processEvents();

  std::mt19937 random(7);
  const auto frame = [&](auto change) {
    QElapsedTimer timer;
    timer.start();
    change();
    view->viewport()->repaint();
    frames.push_back(timer.nsecsElapsed() / 1e6);
  };
  const QSize room = view->viewport()->size();
  for (int round = 0; round < 6; ++round) {
    view->fit();
    const QPointF at(std::uniform_int_distribution<int>(0, room.width() - 1)(random),
                     std::uniform_int_distribution<int>(0, room.height() - 1)(random));
    for (int i = 0; i < 24; ++i) frame([&] { view->zoomBy(1.5, at); });
    for (int i = 0; i < 20; ++i) {
      frame([&] {
        view->horizontalScrollBar()->setValue(view->horizontalScrollBar()->value() +
                                              std::uniform_int_distribution<int>(-400, 400)(random));
        view->verticalScrollBar()->setValue(view->verticalScrollBar()->value() +
                                            std::uniform_int_distribution<int>(-300, 300)(random));
      });
    }
    for (int i = 0; i < 24; ++i) frame([&] { view->zoomBy(1 / 1.5, at); });
    for (int i = 0; i < 10; ++i) {
      frame([&] {
        view->horizontalScrollBar()->setValue(
            std::uniform_int_distribution<int>(0, view->horizontalScrollBar()->maximum())(random));
      });
    }
  }
  if (const char* shot = std::getenv("LAB7_TREE_SHOT")) {
    view->fit();
    QString error;
    window->Save(QString("%1-%2.png").arg(shot).arg(QString::fromUtf8(lab7::ShapeName(shape).data())),
                 &error);
  }
  // The whole tree saved from the window, with LAB7_TREE_EXPORT=DIR.
  if (const char* dir = std::getenv("LAB7_TREE_EXPORT")) {
    for (const char* suffix : {"svg", "pdf"}) {
      QElapsedTimer timer;
      timer.start();
      QString error;
      if (!window->Save(QString("%1/tree.%2").arg(dir, suffix), &error)) {
        state.SkipWithError(error.toStdString().c_str());
      }
      state.counters[std::string("save_") + suffix + "_s"] = timer.nsecsElapsed() / 1e9;
    }
  }
  state.counters["first_frame_s"] = first_frame;
  state.counters["frame_p50_ms"] = Percentile(frames, 0.5);
  state.counters["frame_p95_ms"] = Percentile(frames, 0.95);
  state.counters["frame_max_ms"] = Percentile(frames, 1.0);
  state.counters["frames"] = double(frames.size());
  state.counters["layout_bytes_node"] = double(window->layout().MemoryBytes()) / n;
  state.counters["picture_heap_bytes_node"] = picture_heap / n;
}

}  // namespace

#define LAB7_TREE_WINDOW_CASE(shape)                                                 \
  BENCHMARK_CAPTURE(BM_TreeWindow, shape, lab7::TreeShape::k##shape)                 \
      ->Arg(1'000'000)                                                               \
      ->Iterations(1)                                                                \
      ->UseManualTime()                                                              \
      ->Unit(benchmark::kMillisecond);
LAB7_EACH_TREE_SHAPE(LAB7_TREE_WINDOW_CASE)

LAB7_QT_BENCHMARK_MAIN()
