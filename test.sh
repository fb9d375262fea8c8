#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the main build
# (unit, filter, window offscreen, real window under Xvfb, valgrind, corpus
# replay), then an AddressSanitizer + UndefinedBehaviorSanitizer build of the
# core's tests with a bounded fuzzing run (LAB7_FUZZ_SECONDS, default 60).
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps --test
jobs=$(nproc)

echo "== main build"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --parallel "$jobs"
ctest --test-dir build --output-on-failure --parallel "$jobs"

echo "== sanitizer build (clang, ASan + UBSan) and fuzzing"
CXX=clang++ cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DLAB7_SANITIZE=ON -DLAB7_FUZZ=ON -DLAB7_WINDOW=OFF -DLAB7_BENCH=OFF \
  -DLAB7_FUZZ_SECONDS="${LAB7_FUZZ_SECONDS:-60}" >/dev/null
cmake --build build-asan --parallel "$jobs"
ctest --test-dir build-asan --output-on-failure --parallel "$jobs"
