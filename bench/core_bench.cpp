// The core's cost per node for every shape and size: reading, both listings
// and the release of the tree; and the text conversion both ways.
// Run: build/bench/lab7_core_bench
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>
#include <utility>

#include "bench/counting_lines.h"
#include "testing/tree_gen.h"
#include "text/cp1251.h"
#include "tree/listings.h"
#include "tree/reader.h"

namespace {

using lab7::TreeShape;

class NoDisplay : public lab7::MessageDisplay {
 public:
  void Show(std::string_view) override { std::abort(); }
};

const std::string& Text(TreeShape shape, std::size_t n) {
  static std::map<std::pair<TreeShape, std::size_t>, std::string> cache;
  auto& text = cache[{shape, n}];
  if (text.empty()) text = lab7::MakeTreeText(shape, n);
  return text;
}

std::unique_ptr<lab7::Ttree> Build(const std::string& text) {
  NoDisplay display;
  std::unique_ptr<lab7::Ttree> tree;
  lab7::BuildTree(tree, text, display);
  return tree;
}

void Report(benchmark::State& state, std::size_t nodes, std::size_t bytes) {
  state.counters["per_node"] = benchmark::Counter(
      static_cast<double>(nodes),
      benchmark::Counter::kIsIterationInvariantRate |
          benchmark::Counter::kInvert);
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes) *
                          static_cast<std::int64_t>(state.iterations()));
  state.SetLabel(std::string(lab7::ShapeName(static_cast<TreeShape>(state.range(0)))));
}

// Bytes: the text read.
void BM_BuildTree(benchmark::State& state) {
  const auto shape = static_cast<TreeShape>(state.range(0));
  const auto n = static_cast<std::size_t>(state.range(1));
  const std::string& text = Text(shape, n);
  for (auto _ : state) {
    auto tree = Build(text);
    state.PauseTiming();
    tree.reset();
    state.ResumeTiming();
  }
  Report(state, n, text.size());
}

// Bytes: the lines written.
void BM_ListInOrder(benchmark::State& state) {
  const auto shape = static_cast<TreeShape>(state.range(0));
  const auto n = static_cast<std::size_t>(state.range(1));
  auto tree = Build(Text(shape, n));
  CountingLines lines;
  for (auto _ : state) {
    lines.Clear();
    lab7::ListInOrder(tree.get(), lines);
  }
  Report(state, n, lines.bytes);
}

// Bytes: the lines written. Each run needs a fresh tree: the walk leaves
// its marks on the names.
void BM_ListPaths(benchmark::State& state) {
  const auto shape = static_cast<TreeShape>(state.range(0));
  const auto n = static_cast<std::size_t>(state.range(1));
  CountingLines lines;
  for (auto _ : state) {
    state.PauseTiming();
    auto tree = Build(Text(shape, n));
    lines.Clear();
    state.ResumeTiming();
    lab7::ListPaths(tree.get(), lines);
    state.PauseTiming();
    tree.reset();
    state.ResumeTiming();
  }
  Report(state, n, lines.bytes);
}

// Bytes: the text the tree was read from.
void BM_ReleaseTree(benchmark::State& state) {
  const auto shape = static_cast<TreeShape>(state.range(0));
  const auto n = static_cast<std::size_t>(state.range(1));
  for (auto _ : state) {
    state.PauseTiming();
    auto tree = Build(Text(shape, n));
    state.ResumeTiming();
    tree.reset();
  }
  Report(state, n, Text(shape, n).size());
}

void Sizes(benchmark::internal::Benchmark* b) {
  for (int shape = 0; shape <= static_cast<int>(TreeShape::kCaterpillar);
       ++shape) {
    for (std::int64_t n : {1'000, 10'000, 100'000, 1'000'000}) {
      b->Args({shape, n});
    }
  }
  b->ArgNames({"shape", "n"})->Unit(benchmark::kMicrosecond);
}

// Windows-1251 texts of 16 MB for the conversion: a generated tree (names
// of Latin and Cyrillic letters and digits, with runs of ASCII between the
// Cyrillic letters), the same text with every letter in ASCII, and one of
// Cyrillic letters only.
const std::string& ConversionText(std::int64_t kind) {
  static std::map<std::int64_t, std::string> cache;
  std::string& text = cache[kind];
  if (!text.empty()) return text;
  text = lab7::MakeTreeText(TreeShape::kBalanced, 700'000);
  for (char& c : text) {
    const bool high = static_cast<unsigned char>(c) >= 0x80;
    if (kind == 1 && high) c = 'x';
    if (kind == 2 && c != '(' && c != ')') c = '\xc0';
  }
  return text;
}

const char* ConversionName(std::int64_t kind) {
  return kind == 0 ? "tree" : kind == 1 ? "ascii" : "cyrillic";
}

// Bytes: the UTF-8 read.
void BM_EncodeTreeText(benchmark::State& state) {
  const std::string utf8 = lab7::ToUtf8(ConversionText(state.range(0)));
  std::string cp1251;
  lab7::RefusedChar refused;
  for (auto _ : state) {
    if (!lab7::EncodeTreeText(utf8, cp1251, refused)) std::abort();
    benchmark::DoNotOptimize(cp1251.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(utf8.size()) *
                          static_cast<std::int64_t>(state.iterations()));
  state.SetLabel(ConversionName(state.range(0)));
}

// Bytes: the UTF-8 read. The filter's check, which converts nothing.
void BM_CheckTreeText(benchmark::State& state) {
  const std::string utf8 = lab7::ToUtf8(ConversionText(state.range(0)));
  lab7::RefusedChar refused;
  for (auto _ : state) {
    benchmark::DoNotOptimize(lab7::CheckTreeText(utf8, refused));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(utf8.size()) *
                          static_cast<std::int64_t>(state.iterations()));
  state.SetLabel(ConversionName(state.range(0)));
}

// Bytes: the Windows-1251 read.
void BM_AppendUtf8(benchmark::State& state) {
  const std::string& cp1251 = ConversionText(state.range(0));
  std::string utf8;
  for (auto _ : state) {
    utf8.clear();
    lab7::AppendUtf8(cp1251, utf8);
    benchmark::DoNotOptimize(utf8.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(cp1251.size()) *
                          static_cast<std::int64_t>(state.iterations()));
  state.SetLabel(ConversionName(state.range(0)));
}

BENCHMARK(BM_BuildTree)->Apply(Sizes);
BENCHMARK(BM_ListInOrder)->Apply(Sizes);
BENCHMARK(BM_ListPaths)->Apply(Sizes);
BENCHMARK(BM_ReleaseTree)->Apply(Sizes);
BENCHMARK(BM_EncodeTreeText)->DenseRange(0, 2)->ArgName("text")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CheckTreeText)->DenseRange(0, 2)->ArgName("text")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AppendUtf8)->DenseRange(0, 2)->ArgName("text")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
