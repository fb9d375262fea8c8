// What the benchmarks of the window «Дерево» shown share: a case for each
// tree shape, the percentile of timings, and a main with a QApplication.
#pragma once

#include <benchmark/benchmark.h>

#include <QApplication>
#include <algorithm>
#include <cstddef>
#include <vector>

// CASE(Shape) for each lab7::TreeShape::kShape, Shape the case's name.
#define LAB7_EACH_TREE_SHAPE(CASE) \
  CASE(Balanced)                   \
  CASE(Random)                     \
  CASE(LeftChain)                  \
  CASE(RightChain)                 \
  CASE(ZigZag)                     \
  CASE(Caterpillar)

// The benchmarks' main, with the QApplication the window needs.
#define LAB7_QT_BENCHMARK_MAIN()                  \
  int main(int argc, char** argv) {               \
    QApplication application(argc, argv);         \
    benchmark::Initialize(&argc, argv);           \
    benchmark::RunSpecifiedBenchmarks();          \
    benchmark::Shutdown();                        \
    return 0;                                     \
  }

// The value at share p (0 to 1) of the sorted values, the largest for 1.
inline double Percentile(std::vector<double> values, double p) {
  std::sort(values.begin(), values.end());
  return values[std::min(values.size() - 1, std::size_t(p * values.size()))];
}
