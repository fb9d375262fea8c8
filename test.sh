#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the main build
# (unit, filter, window offscreen, real window under Xvfb, package,
# valgrind, corpus replay, the browser's page in headless chromium), then
# an AddressSanitizer + UndefinedBehaviorSanitizer build of the core's tests,
# the window's offscreen tests and the player's real-window test, with a
# bounded fuzzing run (LAB7_FUZZ_SECONDS, default 60), a
# ThreadSanitizer build of the worker pool's tests, and the Release build of
# the install route (docs/packaging.md), which has no tests. Every build runs even when one before it
# failed; the run ends with one summary of them all (scripts/test-summary.py),
# whose last line is "N passed, N failed", and exits 1 if anything failed.
#   ./test.sh --quick   the main build's unit, filter and offscreen window
#                       tests only (the labels of tests/CMakeLists.txt)
# LAB7_JOBS sets how many builds and tests run at once (default: every core).
# LAB7_WERROR=ON makes every warning an error (CI sets it: .ci/run).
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

# What the summary reads: NAME=BUILD_DIR for each ctest run (its results in
# BUILD_DIR/junit.xml), --built NAME=BUILD_DIR for a build with no tests.
summary=()

# build NAME DIR CONFIGURE_ARGS... [-- TARGET...]: configures and builds DIR;
# returns nonzero if it did not build (the summary then counts it failed).
build() {
  name=$1 dir=$2; shift 2
  local configure=() targets=()
  while (($#)) && [[ $1 != -- ]]; do configure+=("$1"); shift; done
  (($#)) && { shift; for t in "$@"; do targets+=(--target "$t"); done; }
  echo "== $name, in $dir/"
  rm -f "$dir/junit.xml"
  cmake -S . -B "$dir" -G Ninja -DLAB7_WERROR="${LAB7_WERROR:-OFF}" "${configure[@]}" >/dev/null &&
    cmake --build "$dir" --parallel "$jobs" "${targets[@]}" && return 0
  summary+=("$name=$dir")
  return 1
}

# tests CTEST_ARGS...: runs the tests of the build just made.
tests() {
  ctest --test-dir "$dir" --output-on-failure --parallel "$jobs" \
    --output-junit "$PWD/$dir/junit.xml" "$@" || true
  summary+=("$name=$dir")
}

if build "main build" build -DCMAKE_BUILD_TYPE=RelWithDebInfo; then
  if $quick; then
    tests -L '^(unit|filter|window)$'
  else
    tests
  fi
fi

if ! $quick; then
  if CXX=clang++ build "sanitizer build (clang, ASan + UBSan) with fuzzing" build-asan \
       -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLAB7_SANITIZE=ON -DLAB7_FUZZ=ON \
       -DLAB7_WINDOW=ON -DLAB7_BENCH=OFF -DLAB7_WEB=OFF \
       -DLAB7_FUZZ_SECONDS="${LAB7_FUZZ_SECONDS:-60}"; then
    # The core's tests, the fuzzing, the window's offscreen tests and the
    # player's real-window tests (PlayerOnTheRealWindow, QuizOnTheRealWindow);
    # the other real-window tests and the package's the main build runs. Qt's session bus keeps a buffer of
    # libdbus's to the end (tests/window/lsan.supp).
    LSAN_OPTIONS="suppressions=$PWD/tests/window/lsan.supp" \
      tests -LE '^package$' -E '^(RealWindow|TreeWindow|AccessibilityBus|Orca$)'
  fi

  if CXX=clang++ build "ThreadSanitizer build (clang, the worker pool's tests)" build-tsan \
       -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLAB7_THREAD_SANITIZE=ON -DLAB7_WINDOW=OFF \
       -DLAB7_BENCH=OFF -DLAB7_WEB=OFF -- lab7_worker_pool_tests; then
    TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
      tests --no-tests=error -R '^WorkerPoolTest\.'
  fi

  # The install route of docs/packaging.md (Release, no tests): built so that
  # it stays warning-free, as GCC warns at -O3 of what -O2 does not show.
  if build "Release build (the install route)" build-deb -DCMAKE_BUILD_TYPE=Release \
       -DLAB7_TESTS=OFF -DLAB7_BENCH=OFF; then
    summary+=(--built "$name=$dir")
  fi
fi

echo
exec scripts/test-summary.py "${summary[@]}"
