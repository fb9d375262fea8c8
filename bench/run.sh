#!/usr/bin/env bash
# Reproduces the figures of the README's Performance section: the core per
# node for every shape and size, the window shown under Xvfb and offscreen,
# and lab7-list as a whole process beside cat. Extra arguments go to the
# core benchmark, for example --benchmark_filter=BM_ListPaths;
# `bench/run.sh --window` runs only the window's figures.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps --test
build=build-release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLAB7_TESTS=OFF >/dev/null
cmake --build "$build" --parallel "$(nproc)"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

window_only=false
if [[ ${1:-} == --window ]]; then window_only=true; shift; fi

echo "== window shown under Xvfb (no window manager), one process a case: the text"
echo "   pasted through the clipboard, then the click; each figure ends when painted"
for case in 'BM_ClickToFirstLines/random/1000000/' 'BM_ClickToFirstLines/caterpillar/10000/' \
            'BM_ClickToFirstLines/caterpillar/100000/' 'BM_Scroll/' \
            'BM_IdleWithLongText/100000/' 'BM_IdleWithLongText/1000000/' 'BM_TypeInLongText/'; do
  xvfb-run -a -s "-screen 0 1024x768x24" /usr/bin/time -f "  peak %M KiB" \
    "$build/bench/lab7_shown_window_bench" --benchmark_filter="$case" 2>&1 |
    grep -E '^BM_|peak|ERROR'
done
$window_only && exit 0

echo
echo "== core: cost per node (Google Benchmark)"
"$build/bench/lab7_core_bench" --benchmark_repetitions=3 \
  --benchmark_report_aggregates_only=true "$@" | tee "$work/core.txt"
echo
echo "== core: median cost per node at 10^6 against 10^4 (goal: at most 1.5)"
awk '
  /^BM_/ && /_median/ && /per_node=/ {
    split($1, part, "/"); n = part[3]; sub("n:", "", n); sub("_median", "", n)
    v = $0; sub(/.*per_node=/, "", v); sub(/ .*/, "", v)
    scale = 1
    if (v ~ /us$/) scale = 1000; else if (v ~ /ms$/) scale = 1e6
    sub(/[a-z]+$/, "", v)
    key = part[1] "/" $NF
    if (n == 10000) small[key] = v * scale
    if (n == 1000000) large[key] = v * scale
  }
  END {
    for (key in large) if (key in small)
      printf "%-36s %8.1f ns %8.1f ns  x%.2f\n", key, small[key], large[key], large[key] / small[key]
  }' "$work/core.txt" | sort

echo
echo "== window offscreen: build command against one setPlainText into a QPlainTextEdit"
QT_QPA_PLATFORM=offscreen "$build/bench/lab7_window_bench" \
  --benchmark_filter='BM_BuildCommand|BM_SetPlainText' \
  --benchmark_repetitions=3 --benchmark_report_aggregates_only=true

echo
echo
echo "== window offscreen: large listings, one process each (peak memory)"
for shape in random balanced left_chain caterpillar caterpillar_100k; do
  QT_QPA_PLATFORM=offscreen /usr/bin/time -f "$shape: peak %M KiB, %e s in all" \
    "$build/bench/lab7_window_bench" --benchmark_filter="BM_LargeListing/$shape/" 2>&1 |
    grep -E '^BM_|peak'
done

echo
echo "== whole process, output read through a pipe: lab7-list on a balanced 10^6-node tree"
echo "   beside cat passing the same listing (goal: at most 3), and --json (goal: at most 1.5x plain)"
"$build/testing/lab7-gentree" balanced 1000000 > "$work/tree.txt"
"$build/lab7-list" < "$work/tree.txt" > "$work/listing.txt"
ls -l "$work/tree.txt" "$work/listing.txt" | awk '{print $5, $NF}'
hyperfine -N --warmup 3 --runs 30 \
  "bash -c '$build/lab7-list < $work/tree.txt | cat > /dev/null'" \
  "bash -c 'cat $work/listing.txt | cat > /dev/null'" \
  "bash -c '$build/lab7-list --json < $work/tree.txt | cat > /dev/null'"
echo
echo "== peak resident memory of those runs (goal: under 150 MiB)"
for mode in "" --json; do
  /usr/bin/time -f "lab7-list $mode: %M KiB" "$build/lab7-list" $mode < "$work/tree.txt" > /dev/null
done
