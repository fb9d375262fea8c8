#!/usr/bin/env bash
# Installs what is missing, builds, and lists the example tree.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --parallel
exec build/lab7-list '(A(B(C(D()())(E()()))(F()()))(G()(H(I()())(J()())))'
