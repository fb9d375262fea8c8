// Offscreen: the build command from click to filled memo, against one
// setPlainText of the same lines into a QPlainTextEdit, the memo it replaced.
// Run: QT_QPA_PLATFORM=offscreen build/bench/lab7_window_bench
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "testing/tree_gen.h"
#include "text/cp1251.h"
#include "window/Unit1.h"
#include "window/listing_view.h"
#include "window/long_line_edit.h"
#include "window/missing_faces.h"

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
  state.counters["lines"] = static_cast<double>(form.Memo1->lineCount());
}

void BM_SetPlainText(benchmark::State& state) {
  TForm1 form;
  form.Edit1->setText(TreeText(state.range(0)));
  form.StaticText1Click(form.StaticText1);
  const QString lines = form.Memo1->toPlainText();
  QPlainTextEdit memo;
  memo.resize(form.Memo1->size());
  for (auto _ : state) {
    memo.clear();
    memo.setPlainText(lines);
  }
  state.counters["lines"] = memo.document()->blockCount();
}

// One click on a large listing, for the time to fill the memo and the
// process's peak memory:
//   /usr/bin/time -f "%M KiB" build/bench/lab7_window_bench
//       --benchmark_filter=BM_LargeListing/caterpillar
// bench/run.sh runs each shape so, in a process of its own.
void BM_LargeListing(benchmark::State& state, lab7::TreeShape shape, int n) {
  TForm1 form;
  form.setMessageShower([&state](const QString& m) {
    state.SkipWithError(m.toStdString().c_str());
  });
  form.Edit1->setText(
      QString::fromStdString(lab7::ToUtf8(lab7::MakeTreeText(shape, n))));
  for (auto _ : state) {
    form.StaticText1Click(form.StaticText1);
  }
  state.counters["chars"] = static_cast<double>(form.Memo1->OffsetCount());
  state.counters["lines"] = static_cast<double>(form.Memo1->lineCount());
}

BENCHMARK_CAPTURE(BM_LargeListing, random, lab7::TreeShape::kRandom, 1'000'000)
    ->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LargeListing, balanced, lab7::TreeShape::kBalanced, 1'000'000)
    ->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LargeListing, left_chain, lab7::TreeShape::kLeftChain, 1'000'000)
    ->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LargeListing, caterpillar, lab7::TreeShape::kCaterpillar, 10'000)
    ->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LargeListing, caterpillar_100k, lab7::TreeShape::kCaterpillar, 100'000)
    ->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_BuildCommand)
    ->Arg(10'000)->Arg(100'000)->MinTime(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SetPlainText)
    ->Arg(10'000)->Arg(100'000)->MinTime(3)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty()
                                 ? QByteArray("offscreen")
                                 : qgetenv("QT_QPA_PLATFORM"));
  QApplication application(argc, argv);
  SubstituteMissingFaces();  // as the program does
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
