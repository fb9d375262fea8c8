// The walks' log and its player at 10^6 nodes, every shape: recording the
// steps (the build and both listings, watched), the log's bytes a step, a
// step forwards and back, and the longest jumps.
// Run: build/bench/lab7_walk_player_bench
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "testing/tree_gen.h"
#include "walk/walk_log.h"
#include "walk/walk_player.h"

namespace {

using lab7::TreeShape;

class DroppedLines : public lab7::LineList {
 public:
  void Clear() override {}
  void Add(std::string_view line) override { benchmark::DoNotOptimize(line.data()); }
};

class NoDisplay : public lab7::MessageDisplay {
 public:
  void Show(std::string_view) override { std::abort(); }
};

constexpr std::size_t kNodes = 1000000;

TreeShape ShapeOf(const benchmark::State& state) {
  return static_cast<TreeShape>(state.range(0));
}

const lab7::WalkLog& Log(TreeShape shape) {
  static std::map<TreeShape, lab7::WalkLog> logs;
  auto& log = logs[shape];
  if (log.StepCount() == 0) {
    DroppedLines lines;
    NoDisplay display;
    lab7::RecordWalks(lab7::MakeTreeText(shape, kNodes), lines, display, log);
  }
  return log;
}

void Label(benchmark::State& state) {
  state.SetLabel(std::string(lab7::ShapeName(ShapeOf(state))));
}

// The build and both listings with every step logged; the log's size.
void BM_RecordWalks(benchmark::State& state) {
  const std::string text = lab7::MakeTreeText(ShapeOf(state), kNodes);
  lab7::WalkLog log;
  for (auto _ : state) {
    DroppedLines lines;
    NoDisplay display;
    lab7::RecordWalks(text, lines, display, log);
  }
  state.counters["steps"] = static_cast<double>(log.StepCount());
  state.counters["log_bytes_per_step"] =
      static_cast<double>(log.Bytes()) / static_cast<double>(log.StepCount());
  state.counters["log_MB"] = static_cast<double>(log.Bytes()) / 1e6;
  Label(state);
}

// One step forwards and one back, anywhere in the walks: the model's part
// of a step played.
void BM_StepForwardAndBack(benchmark::State& state) {
  const lab7::WalkLog& log = Log(ShapeOf(state));
  lab7::WalkPlayer player(log);
  player.JumpTo(log.StepCount() / 2);
  for (auto _ : state) {
    player.Forward();
    player.Back();
    benchmark::DoNotOptimize(player.cur());
  }
  Label(state);
}

// Playing on: the steps a second the model gives.
void BM_PlayForward(benchmark::State& state) {
  const lab7::WalkLog& log = Log(ShapeOf(state));
  lab7::WalkPlayer player(log);
  for (auto _ : state) {
    if (player.step() == log.StepCount()) player.JumpTo(0);
    player.Forward();
    benchmark::DoNotOptimize(player.cur());
  }
  Label(state);
}

// The longest jumps: from the start to the end, and from the end to the
// middle (the farthest a jump goes back by steps), each from where it is.
void BM_JumpStartToEnd(benchmark::State& state) {
  const lab7::WalkLog& log = Log(ShapeOf(state));
  lab7::WalkPlayer player(log);
  for (auto _ : state) {
    player.JumpTo(log.StepCount());
    state.PauseTiming();
    player.JumpTo(0);
    state.ResumeTiming();
  }
  Label(state);
}

void BM_JumpEndToMiddle(benchmark::State& state) {
  const lab7::WalkLog& log = Log(ShapeOf(state));
  lab7::WalkPlayer player(log);
  for (auto _ : state) {
    state.PauseTiming();
    player.JumpTo(log.StepCount());
    state.ResumeTiming();
    player.JumpTo(log.StepCount() / 2);
  }
  Label(state);
}

void Shapes(benchmark::internal::Benchmark* b) {
  for (int shape = 0; shape <= static_cast<int>(TreeShape::kCaterpillar); ++shape) {
    b->Arg(shape);
  }
  b->ArgName("shape");
}

}  // namespace

BENCHMARK(BM_RecordWalks)->Apply(Shapes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StepForwardAndBack)->Apply(Shapes);
BENCHMARK(BM_PlayForward)->Apply(Shapes);
BENCHMARK(BM_JumpStartToEnd)->Apply(Shapes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JumpEndToMiddle)->Apply(Shapes)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
