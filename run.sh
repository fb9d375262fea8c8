#!/usr/bin/env bash
# Installs what building and running need, builds the two programs (no
# tests, no benchmarks) in build-run/, and starts the window. The filter is
# then build-run/lab7-list.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps
cmake -S . -B build-run -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DLAB7_TESTS=OFF -DLAB7_BENCH=OFF -DLAB7_FUZZ=OFF >/dev/null
cmake --build build-run --parallel --target lab7 lab7-list
exec build-run/window/lab7 "$@"
