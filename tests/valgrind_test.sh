#!/usr/bin/env bash
# lab7-list under valgrind on a 100,000-node tree: no leak, no invalid access.
# Usage: valgrind_test.sh LAB7_LIST LAB7_GENTREE
set -euo pipefail
list=$1 gentree=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$gentree" random 100000 > "$work/tree.txt"
for mode in "" --dot; do
  valgrind --quiet --leak-check=full --show-leak-kinds=all \
    --errors-for-leak-kinds=all --error-exitcode=99 \
    "$list" $mode < "$work/tree.txt" > "$work/out.txt"
  [[ -s $work/out.txt ]] || { echo "no output for '$mode'"; exit 1; }
  echo "valgrind clean: lab7-list $mode on 100000 nodes, $(wc -l < "$work/out.txt") lines"
done
