#!/usr/bin/env bash
# lab7-list under valgrind on a 100,000-node tree in every output mode, on a
# file of small trees one a line, and into a full device: no leak, no invalid
# access.
# Usage: valgrind_test.sh LAB7_LIST LAB7_GENTREE
set -euo pipefail
list=$1 gentree=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$gentree" random 100000 > "$work/tree.txt"
check() {
  local input=$1; shift
  local status=0
  valgrind --quiet --leak-check=full --show-leak-kinds=all \
    --errors-for-leak-kinds=all --error-exitcode=99 \
    "$list" "$@" < "$input" > "$work/out.txt" 2>/dev/null || status=$?
  # 1 is a refused tree, which the file of many trees holds on purpose.
  [[ $status -le 1 ]] || { echo "valgrind or lab7-list failed ($status) for '$*'"; exit 1; }
  [[ -s $work/out.txt ]] || { echo "no output for '$*'"; exit 1; }
  echo "valgrind clean: lab7-list $* on $(basename "$input"), $(wc -l < "$work/out.txt") lines"
}
for mode in "" --dot --json --draw; do
  check "$work/tree.txt" $mode
done
for seed in $(seq 1 200); do
  "$gentree" random $((seed % 40 + 1)) "$seed"; echo
  (( seed % 25 )) || printf '()\n\n(A(B\n'
done > "$work/lines.txt"
for mode in "" --json --draw; do
  check "$work/lines.txt" --lines $mode
done
# Read by name; and a write that fails part-way, so the output stops by the
# writer's exception: nothing leaks on that way out either.
check /dev/null --draw --ascii -f "$work/tree.txt"
status=0
valgrind --quiet --leak-check=full --show-leak-kinds=all --errors-for-leak-kinds=all \
  --error-exitcode=99 "$list" -f "$work/tree.txt" > /dev/full 2>/dev/null || status=$?
[[ $status -eq 2 ]] || { echo "valgrind or lab7-list failed ($status) writing to /dev/full"; exit 1; }
echo "valgrind clean: lab7-list -f tree.txt > /dev/full, exit 2"
