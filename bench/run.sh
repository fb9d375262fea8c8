#!/usr/bin/env bash
# Reproduces the figures of docs/performance.md: the core per
# node for every shape and size, the window shown under Xvfb and offscreen,
# and lab7-list as a whole process beside cat. Extra arguments go to the
# core benchmark, for example --benchmark_filter=BM_ListPaths;
# `bench/run.sh --window` runs only the window's figures, and
# `bench/run.sh --filter` only those of lab7-list; `bench/run.sh --lines`
# only those of lab7-list --lines; `bench/run.sh --web` only those of the
# browser's page, beside lab7-list, in headless chromium.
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
filter_only=false
if [[ ${1:-} == --filter ]]; then filter_only=true; shift; fi
lines_only=false
if [[ ${1:-} == --lines ]]; then lines_only=true; shift; fi
if [[ ${1:-} == --web ]]; then
  echo "== the browser's page (build-release/web/lab7.html) in headless chromium, beside lab7-list"
  /usr/bin/python3 bench/web_bench.py "$build"
  exit 0
fi

# lab7-list beside cat, each with its output read through a pipe. The
# machine is shared, and its speed drifts over a minute as much as the gap
# measured: hyperfine therefore runs the commands in ten rounds of three runs
# each, one after the other, and the figures pool the rounds. Given: the mean
# and standard deviation of each command, the ratio of the means with its
# spread, and the range of the ten rounds' ratios.
filter_figures() {
  echo "== whole process, output read through a pipe: lab7-list on 10^6-node trees beside cat"
  echo "   passing the same listing (goal: at most 2x balanced and random, 8x the left chain;"
  echo "   peak memory at most 100 MiB), and --json (goal: at most 1.5x the plain listing)"
  for shape in balanced random left_chain; do
    "$build/testing/lab7-gentree" "$shape" 1000000 > "$work/$shape.txt"
    "$build/lab7-list" < "$work/$shape.txt" > "$work/$shape.out"
    local commands=("bash -c '$build/lab7-list < $work/$shape.txt | cat > /dev/null'"
                    "bash -c 'cat $work/$shape.out | cat > /dev/null'")
    if [[ $shape == balanced ]]; then
      commands+=("bash -c '$build/lab7-list --json < $work/$shape.txt | cat > /dev/null'")
    fi
    hyperfine -N --warmup 3 --runs 3 "${commands[@]}" > /dev/null 2>> "$work/hyperfine.log"
    for round in $(seq 10); do
      hyperfine -N --runs 3 --export-json "$work/$shape.$round.json" "${commands[@]}" \
        > /dev/null 2>> "$work/hyperfine.log"
    done
    local peak
    peak=$( { /usr/bin/time -f %M "$build/lab7-list" < "$work/$shape.txt" > /dev/null; } 2>&1 )
    python3 - "$shape" "$work/$shape" "$(stat -c %s "$work/$shape.txt")" \
      "$(stat -c %s "$work/$shape.out")" "$peak" <<'PY'
import json, math, statistics, sys
shape, stem, size_in, size_out, peak = sys.argv[1:]
rounds = [json.load(open(f"{stem}.{r}.json"))["results"] for r in range(1, 11)]
times = [[t for results in rounds for t in results[i]["times"]] for i in range(len(rounds[0]))]
def ms(t): return f"{statistics.mean(t) * 1e3:6.1f} ± {statistics.stdev(t) * 1e3:4.1f} ms"
def ratio(i, j):
    a, b = times[i], times[j]
    q = statistics.mean(a) / statistics.mean(b)
    spread = q * math.hypot(statistics.stdev(a) / statistics.mean(a),
                            statistics.stdev(b) / statistics.mean(b))
    each = sorted(r[i]["mean"] / r[j]["mean"] for r in rounds)
    return f"{q:.2f} ± {spread:.2f} (rounds {each[0]:.2f} to {each[-1]:.2f})"
print(f"{shape:10s} {int(size_in) / 1e6:.1f} MB in, {int(size_out) / 1e6:.1f} MB out; "
      f"peak {int(peak) / 1024:.0f} MiB")
print(f"  lab7-list {ms(times[0])}   cat {ms(times[1])}   ratio {ratio(0, 1)}")
if len(times) > 2:
    print(f"  --json    {ms(times[2])}   against the plain listing {ratio(2, 0)}")
PY
    if [[ $shape == balanced ]]; then
      /usr/bin/time -f "  --json    peak %M KiB" "$build/lab7-list" --json < "$work/$shape.txt" > /dev/null
    fi
  done
}

# lab7-list beside the plain recursive program (bench/recursive_baseline.cpp)
# on every shape at 10^6 and 10^7 nodes, one run of each a round in a
# shuffled order (bench/compare_builds.py; the baseline is the reference, so
# lab7-list's ratio is its time against the baseline's). The baseline
# recurses as deep as the tree: a shape that crashes it, or where its
# output differs from lab7-list's, is skipped and named. No caterpillar:
# its listing grows as n squared (about 2 * 10^12 characters at 10^6).
baseline_figures() {
  echo "== whole process, output read through a pipe: lab7-list against the plain recursive"
  echo "   program (goal: at most 0.9x its time on every shape it survives)"
  local n shape survived
  for n in 1000000 10000000; do
    survived=()
    for shape in balanced random left_chain right_chain zigzag; do
      "$build/testing/lab7-gentree" "$shape" "$n" 42 > "$work/peer.txt"
      "$build/lab7-list" < "$work/peer.txt" > "$work/peer.out"
      if "$build/bench/lab7_recursive_baseline" < "$work/peer.txt" 2> /dev/null |
           cmp -s - "$work/peer.out"; then
        survived+=("$shape")
      else
        echo "  $shape, $n nodes: the recursive program crashes (or differs), skipped"
      fi
    done
    rm -f "$work/peer.txt" "$work/peer.out"
    if (( ${#survived[@]} > 0 )); then
      local rounds=20
      (( n == 10000000 )) && rounds=10
      LAB7_GENTREE="$build/testing/lab7-gentree" python3 bench/compare_builds.py filter \
        "$(IFS=,; echo "${survived[*]}")" "$n" "$rounds" \
        recursive="$build/bench/lab7_recursive_baseline" lab7-list="$build/lab7-list"
    fi
  done
}

# Peak memory of one run: "KIB SECONDS".
peak_of() {
  { /usr/bin/time -f "%M %e" "$@" > /dev/null; } 2>&1 | tail -n 1
}

# The trace stays linear, and every mode's memory stays near the plain
# listing's for the same text.
trace_and_memory_figures() {
  echo "== lab7-list --trace: the full trace of a 10^4-node chain (goal: at most 50 MB)"
  "$build/testing/lab7-gentree" left_chain 10000 > "$work/chain.txt"
  for form in "" --json; do
    local bytes
    bytes=$("$build/lab7-list" --trace $form --max-steps 1000000000 -f "$work/chain.txt" | wc -c)
    awk -v form="$form" -v bytes="$bytes" 'BEGIN { printf "  --trace %-7s %6.1f MB\n", form, bytes / 1e6 }'
  done
  local mib=${LAB7_BENCH_NAME_MIB:-1024}
  { printf '('; head -c $((100 * 1024 * 1024)) /dev/zero | tr '\0' A; printf '()())'; } \
    > "$work/name100.txt"
  read -r kib seconds < <(peak_of "$build/lab7-list" --trace --max-steps 100 -f "$work/name100.txt")
  awk -v kib="$kib" -v s="$seconds" 'BEGIN { printf "  a 100 MiB name, --trace --max-steps 100: peak %d MiB (%.2fx the name, goal: at most 3x), %s s\n", kib / 1024, kib / 102400, s }'

  echo "== lab7-list: peak memory of each mode against the plain listing (goal: at most +25 %)"
  { printf '('; head -c $((mib * 1024 * 1024)) /dev/zero | tr '\0' A; printf '()())\n'; } \
    > "$work/name.txt"
  "$build/testing/lab7-gentree" left_chain 1000000 > "$work/left_chain.txt"
  for text in name left_chain; do
    local label=$text
    [[ $text == name ]] && label="a $mib MiB name"
    [[ $text == left_chain ]] && label="the 10^6 left chain"
    local plain
    read -r plain seconds < <(peak_of "$build/lab7-list" -f "$work/$text.txt")
    echo "  $label: plain $((plain / 1024)) MiB"
    for mode in --json --dot --draw --svg "--svg --step 5" "--trace --max-steps 100" \
        --lines "--lines -j 1" "--lines --json" "--lines --dot" "--lines --draw" \
        "--lines --svg" "--lines --svg --step 5"; do
      read -r kib seconds < <(peak_of "$build/lab7-list" $mode -f "$work/$text.txt")
      awk -v mode="$mode" -v kib="$kib" -v plain="$plain" \
        'BEGIN { printf "    %-24s %6d MiB  %+5.0f %%\n", mode, kib / 1024, (kib - plain) * 100 / plain }'
    done
  done
  rm -f "$work/name.txt" "$work/name100.txt"
}

# lab7-list --lines on many trees beside cat of the same output, each through
# a pipe, rounds interleaved as above: with the default workers (one a CPU),
# with -j 1 where it has a goal, and GNU parallel splitting the input among
# as many lab7-list -j 1 as there are CPUs. Then the peak memory of each
# input with the default workers, and how long a peer that sends one tree
# and waits for its answer waits.
lines_figures() {
  local cpus
  cpus=$(nproc)
  echo "== whole process, output read through a pipe: lab7-list --lines beside cat passing"
  echo "   the same output ($cpus CPUs; goals: at most 1.5x cat with the default jobs and"
  echo "   3x with -j 1 on 5-50 nodes, 1.2x on 1,000 nodes, 5x on (A()()), a 10^6-node"
  echo "   tree no slower than -j 1; peak at most 100 MiB + 8 MiB a worker)"
  "$build/testing/lab7-gentree" --lines 1000000 random 5 50 > "$work/lines_small.txt"
  "$build/testing/lab7-gentree" --lines 100000 random 1000 1000 > "$work/lines_1000.txt"
  yes '(A()())' | head -n 1000000 > "$work/lines_tiny.txt" || true
  "$build/testing/lab7-gentree" random 1000000 > "$work/lines_one.txt"
  local input rounds runs
  for input in lines_small lines_1000 lines_tiny lines_one; do
    "$build/lab7-list" --lines -j 1 < "$work/$input.txt" > "$work/$input.out"
    local list="$build/lab7-list --lines"
    local commands=("bash -c '$list < $work/$input.txt | cat > /dev/null'"
                    "bash -c 'cat $work/$input.out | cat > /dev/null'")
    local names=("--lines" "cat")
    rounds=10 runs=3
    case $input in
      lines_small)
        commands+=("bash -c '$list -j 1 < $work/$input.txt | cat > /dev/null'"
                   "bash -c 'parallel --will-cite --pipe --keep-order -j $cpus $list -j 1 < $work/$input.txt | cat > /dev/null'"
                   "bash -c 'parallel --will-cite --pipepart -a $work/$input.txt --block 10M --keep-order -j $cpus $list -j 1 | cat > /dev/null'")
        names+=("-j 1" "parallel --pipe" "parallel --pipepart")
        rounds=5 runs=1 ;;
      lines_1000) rounds=5 runs=1 ;;
      lines_one)
        commands+=("bash -c '$list -j 1 < $work/$input.txt | cat > /dev/null'")
        names+=("-j 1") ;;
    esac
    hyperfine -N --warmup 1 --runs 1 "${commands[@]}" > /dev/null 2>> "$work/hyperfine.log"
    for round in $(seq "$rounds"); do
      hyperfine -N --runs "$runs" --export-json "$work/$input.$round.json" "${commands[@]}" \
        > /dev/null 2>> "$work/hyperfine.log"
    done
    local peak
    peak=$( { /usr/bin/time -f %M "$build/lab7-list" --lines < "$work/$input.txt" > /dev/null; } 2>&1 )
    python3 - "$input" "$work/$input" "$rounds" "$(stat -c %s "$work/$input.txt")" \
      "$(stat -c %s "$work/$input.out")" "$peak" "$cpus" "${names[@]}" <<'PY'
import json, math, statistics, sys
name, stem, rounds, size_in, size_out, peak, cpus, *names = sys.argv[1:]
rounds = [json.load(open(f"{stem}.{r}.json"))["results"] for r in range(1, int(rounds) + 1)]
times = [[t for results in rounds for t in results[i]["times"]] for i in range(len(names))]
def ms(t):
    sd = statistics.stdev(t) if len(t) > 1 else 0
    return f"{statistics.mean(t) * 1e3:7.1f} ± {sd * 1e3:5.1f} ms"
def ratio(i, j):
    a, b = times[i], times[j]
    q = statistics.mean(a) / statistics.mean(b)
    sd = lambda t: statistics.stdev(t) if len(t) > 1 else 0
    spread = q * math.hypot(sd(a) / statistics.mean(a), sd(b) / statistics.mean(b))
    each = sorted(r[i]["mean"] / r[j]["mean"] for r in rounds)
    return f"{q:.2f} ± {spread:.2f} (rounds {each[0]:.2f} to {each[-1]:.2f})"
print(f"{name:11s} {int(size_in) / 1e6:.1f} MB in, {int(size_out) / 1e6:.1f} MB out; peak "
      f"{int(peak) / 1024:.0f} MiB with {cpus} workers (goal {100 + 8 * int(cpus)} MiB)")
for i, n in enumerate(names):
    against = f"   against cat {ratio(i, 1)}" if i != 1 else ""
    print(f"  {n:20s} {ms(times[i])}{against}")
if "-j 1" in names and name == "lines_one":
    print(f"  --lines against -j 1 {ratio(0, names.index('-j 1'))}")
PY
    rm -f "$work/$input.out"
  done
  echo
  echo "== a peer that sends one tree and waits for its answer (goal: within 10 ms)"
  python3 bench/peer_latency.py "$build/lab7-list" 300 1 4 "$cpus"
}

# lab7-list --svg beside --dot on 10^6-node trees of every shape, and the
# picture checked by xmllint.
svg_figures() {
  echo "== whole process: lab7-list --svg beside --dot on 10^6-node trees (goal: at most 2x),"
  echo "   and each picture well-formed (xmllint)"
  for shape in balanced random left_chain right_chain zigzag caterpillar; do
    "$build/testing/lab7-gentree" "$shape" 1000000 > "$work/$shape.txt"
    hyperfine -N --warmup 2 --runs 10 --export-json "$work/svg.json" \
      "bash -c '$build/lab7-list --dot -f $work/$shape.txt > /dev/null'" \
      "bash -c '$build/lab7-list --svg -f $work/$shape.txt > /dev/null'" > /dev/null 2>&1
    "$build/lab7-list" --svg -f "$work/$shape.txt" > "$work/$shape.svg"
    local formed=well-formed
    xmllint --noout --huge "$work/$shape.svg" 2>/dev/null || formed="NOT WELL-FORMED"
    python3 - "$shape" "$work/svg.json" "$formed" "$(stat -c %s "$work/$shape.svg")" <<'PY'
import json, sys
shape, path, formed, size = sys.argv[1:]
dot, svg = (r["mean"] * 1000 for r in json.load(open(path))["results"])
print(f"{shape:12s} --dot {dot:6.0f} ms   --svg {svg:6.0f} ms   ratio {svg / dot:.2f}   "
      f"{int(size) / 1e6:.0f} MB, {formed}")
PY
  done
}

if $lines_only; then
  lines_figures
  exit 0
fi
if $filter_only; then
  filter_figures
  baseline_figures
  trace_and_memory_figures
  svg_figures
  echo
  lines_figures
  svg_figures
  exit 0
fi

echo "== window shown under Xvfb (no window manager), one process a case: the text"
echo "   pasted through the clipboard, then the click; each figure ends when painted"
for case in 'BM_ClickToFirstLines/random/1000000/' 'BM_ClickToFirstLines/caterpillar/10000/' \
            'BM_ClickToFirstLines/caterpillar/100000/' 'BM_Scroll/' \
            'BM_IdleWithLongText/100000/' 'BM_IdleWithLongText/1000000/' 'BM_TypeInLongText/'; do
  xvfb-run -a -s "-screen 0 1024x768x24" /usr/bin/time -f "  peak %M KiB" \
    "$build/bench/lab7_shown_window_bench" --benchmark_filter="$case" 2>&1 |
    grep -E '^BM_|peak|ERROR'
done
echo
echo "== the window «Дерево» shown under Xvfb with openbox, every shape at 10^6 nodes, one"
echo "   process a case: «Показать дерево» to the first frame (goal: 0.5 s), frames at"
echo "   1920x1080 while panning and zooming (goal: p95 16 ms), bytes a node beyond the"
echo "   tree (goal: 64; the layout's own, and the resident memory the window added)"
for shape in Balanced Random LeftChain RightChain ZigZag Caterpillar; do
  xvfb-run -a -s "-screen 0 2560x1440x24" bash -c 'openbox --sm-disable >/dev/null 2>&1 & sleep 0.5
    QT_QPA_PLATFORM=xcb "$@"' tree "$build/bench/lab7_tree_window_bench" \
    --benchmark_filter="BM_TreeWindow/$shape/" 2>&1 | grep -E '^BM_|ERROR'
done
echo
echo "== the player of the window «Дерево» under Xvfb, every shape at 10^6 nodes, one"
echo "   process a case: recording the walks; a step painted without the picture's frame"
echo "   (goal: 2 ms); a jump (goal: 300 ms); playing (goal: 10^4 steps a second, a frame"
echo "   a show); a queued click on pause until it stops (goal: a frame); the log's bytes"
echo "   a step (goal: 4)"
for shape in Balanced Random LeftChain RightChain ZigZag Caterpillar; do
  xvfb-run -a -s "-screen 0 1280x1024x24" env QT_QPA_PLATFORM=xcb \
    "$build/bench/lab7_player_window_bench" --benchmark_filter="BM_Player/$shape/" 2>&1 |
    grep -E '^BM_|ERROR'
done
echo "   a step by the keys on a tree with a name of 4,000,000 characters, everything it"
echo "   changed painted (goal: 2 ms), and a resize painted"
xvfb-run -a -s "-screen 0 1280x1024x24" env QT_QPA_PLATFORM=xcb \
  "$build/bench/lab7_player_window_bench" --benchmark_filter="BM_PlayerLongName" 2>&1 |
  grep -E '^BM_|ERROR'
echo
echo "== the walks' log and player alone at 10^6 nodes (Google Benchmark)"
"$build/bench/lab7_walk_player_bench" 2>&1 | grep -E '^BM_|ERROR'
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
filter_figures
baseline_figures
trace_and_memory_figures
echo
lines_figures
svg_figures
