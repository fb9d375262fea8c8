#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the main build
# (unit, filter, window offscreen, real window under Xvfb, package,
# valgrind, corpus replay, the browser's page in headless chromium), then an AddressSanitizer +
# UndefinedBehaviorSanitizer build of the core's tests with a bounded
# fuzzing run (LAB7_FUZZ_SECONDS, default 60), and a ThreadSanitizer build
# of the worker pool's tests.
#   ./test.sh --quick   the main build's unit, filter and offscreen window
#                       tests only (the labels of tests/CMakeLists.txt)
# LAB7_JOBS sets how many builds and tests run at once (default: every core).
set -euo pipefail
cd "$(dirname "$0")"
quick=false
case ${1:-} in
  "") ;;
  --quick) quick=true ;;
  *) echo "usage: ./test.sh [--quick]" >&2; exit 2 ;;
esac
scripts/install-deps --test
jobs=${LAB7_JOBS:-$(nproc)}

echo "== main build"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --parallel "$jobs"
if $quick; then
  ctest --test-dir build --output-on-failure --parallel "$jobs" -L '^(unit|filter|window)$'
  exit 0
fi
ctest --test-dir build --output-on-failure --parallel "$jobs"

echo "== sanitizer build (clang, ASan + UBSan) and fuzzing"
CXX=clang++ cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DLAB7_SANITIZE=ON -DLAB7_FUZZ=ON -DLAB7_WINDOW=OFF -DLAB7_BENCH=OFF -DLAB7_WEB=OFF \
  -DLAB7_FUZZ_SECONDS="${LAB7_FUZZ_SECONDS:-60}" >/dev/null
cmake --build build-asan --parallel "$jobs"
ctest --test-dir build-asan --output-on-failure --parallel "$jobs"

echo "== ThreadSanitizer build (clang) of the worker pool's tests"
CXX=clang++ cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DLAB7_THREAD_SANITIZE=ON -DLAB7_WINDOW=OFF -DLAB7_BENCH=OFF -DLAB7_WEB=OFF >/dev/null
cmake --build build-tsan --parallel "$jobs" --target lab7_worker_pool_tests
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
  ctest --test-dir build-tsan --output-on-failure --parallel "$jobs" --no-tests=error -R '^WorkerPoolTest\.'
