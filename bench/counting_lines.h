// A line list for the benchmarks: counts what is written without keeping it.
#pragma once

#include <benchmark/benchmark.h>

#include <cstddef>
#include <string_view>

#include "tree/output.h"

class CountingLines : public lab7::LineList {
 public:
  void Clear() override { bytes = 0; }
  void Add(std::string_view line) override {
    bytes += line.size() + 1;
    benchmark::DoNotOptimize(line.data());
  }
  std::size_t bytes = 0;
};
