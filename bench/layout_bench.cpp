// The picture's layout and SVG for every shape at 10^6 nodes: time a node,
// and the most heap the layout holds at once, beyond the tree, a node
// (counted by this program's own operator new, so kept out of the core's
// benchmark).
// Run: build/bench/lab7_layout_bench
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>

#include "bench/counting_lines.h"
#include "testing/tree_gen.h"
#include "picture/layout.h"
#include "tree/reader.h"
#include "picture/svg.h"

namespace {

// Live bytes and their highest mark since BM_LayOut last lowered it. The replaced new and delete
// below update both without locking, so the counts hold only while one thread allocates at a time.
std::size_t heap_now = 0, heap_peak = 0;

}  // namespace

// malloc's own pairs, which GCC takes for new's.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
  // malloc(0) may return null, which the next line would take for a failure.
  void* p = std::malloc(size == 0 ? 1 : size);
  if (p == nullptr) throw std::bad_alloc();
  // The block's usable size, not the requested one: delete can ask malloc for the same figure from
  // the pointer alone, so the two always cancel.
  heap_now += malloc_usable_size(p);
  heap_peak = std::max(heap_peak, heap_now);
  return p;
}
void operator delete(void* p) noexcept {
  if (p == nullptr) return;
  // Must come before free, after which the block's size can't be asked.
  heap_now -= malloc_usable_size(p);
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }

namespace {

using lab7::TreeShape;

std::unique_ptr<lab7::Ttree> Build(TreeShape shape, std::size_t n) {
  lab7::KeptMessage none;
  std::unique_ptr<lab7::Ttree> tree;
  lab7::BuildTree(tree, lab7::MakeTreeText(shape, n), none);
  return tree;
}

void BM_LayOut(benchmark::State& state) {
  const auto shape = static_cast<TreeShape>(state.range(0));
  const auto n = static_cast<std::size_t>(state.range(1));
  const auto tree = Build(shape, n);
  std::size_t peak = 0, kept = 0;
  for (auto _ : state) {
    lab7::TreeLayout layout;
    const std::size_t before = heap_now;
    // Drops the mark left by building the tree or by an earlier iteration; otherwise that peak
    // could hide the layout's own.
    heap_peak = heap_now;
    lab7::LayOut(*tree, layout);
    // With 100 MB before, 180 at the highest and 150 after, peak is 80 and kept 50. The last
    // iteration's figures are reported.
    peak = heap_peak - before;
    kept = heap_now - before;
  }
  // Inverted rate, so seconds a node: 0.5 s an iteration over 10^6 nodes gives 500 ns.
  state.counters["per_node"] = benchmark::Counter(
      double(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["peak_bytes_node"] = double(peak) / n;
  state.counters["kept_bytes_node"] = double(kept) / n;
  state.SetLabel(std::string(lab7::ShapeName(shape)));
}

void BM_ListSvg(benchmark::State& state) {
  const auto shape = static_cast<TreeShape>(state.range(0));
  const auto n = static_cast<std::size_t>(state.range(1));
  const auto tree = Build(shape, n);
  lab7::TreeLayout layout;
  lab7::LayOut(*tree, layout);
  CountingLines lines;
  for (auto _ : state) {
    // Leaves one listing's bytes in the count, which is multiplied by the iterations below.
    lines.Clear();
    lab7::ListSvg(layout, lab7::LayoutKind::kTidy, lines);
  }
  state.counters["per_node"] = benchmark::Counter(
      double(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.SetBytesProcessed(std::int64_t(lines.bytes) * std::int64_t(state.iterations()));
  state.SetLabel(std::string(lab7::ShapeName(shape)));
}

void Shapes(benchmark::internal::Benchmark* b) {
  // Counts on the shapes being numbered from 0 without gaps, kCaterpillar last.
  for (int shape = 0; shape <= static_cast<int>(TreeShape::kCaterpillar); ++shape) {
    b->Args({shape, 1'000'000});
  }
  b->ArgNames({"shape", "n"})->Unit(benchmark::kMillisecond);
}

}  // namespace

BENCHMARK(BM_LayOut)->Apply(Shapes);
BENCHMARK(BM_ListSvg)->Apply(Shapes);

BENCHMARK_MAIN();
