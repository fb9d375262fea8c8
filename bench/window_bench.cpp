// Offscreen: the build command from click to filled memo, against the floor
// of one setPlainText of the same lines.
// Run: QT_QPA_PLATFORM=offscreen build/bench/lab7_window_bench
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "testing/tree_gen.h"
#include "text/cp1251.h"
#include "window/Unit1.h"

namespace {

QString TreeText(std::int64_t n) {
  return QString::fromStdString(
      lab7::ToUtf8(lab7::MakeTreeText(lab7::TreeShape::kRandom, n)));
}

void BM_BuildCommand(benchmark::State& state) {
  TForm1 form;
  form.Edit1->setText(TreeText(state.range(0)));
  // Both start from a memo that holds the listing, with warm font caches.
  form.StaticText1Click(form.StaticText1);
  for (auto _ : state) {
    form.StaticText1Click(form.StaticText1);
  }
  state.counters["lines"] = form.Memo1->document()->blockCount();
}

void BM_SetPlainTextFloor(benchmark::State& state) {
  TForm1 form;
  form.Edit1->setText(TreeText(state.range(0)));
  form.StaticText1Click(form.StaticText1);
  const QString lines = form.Memo1->toPlainText();
  for (auto _ : state) {
    form.Memo1->clear();
    form.Memo1->setPlainText(lines);
  }
  state.counters["lines"] = form.Memo1->document()->blockCount();
}

BENCHMARK(BM_BuildCommand)
    ->Arg(10'000)->Arg(100'000)->MinTime(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SetPlainTextFloor)
    ->Arg(10'000)->Arg(100'000)->MinTime(3)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty()
                                 ? QByteArray("offscreen")
                                 : qgetenv("QT_QPA_PLATFORM"));
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
