#!/usr/bin/env bash
# Graphviz's dot accepts every graph that lab7-list --dot writes for the
# fuzz seed corpus; refused inputs write nothing to standard output.
# Usage: dot_corpus_test.sh LAB7_LIST CORPUS_DIR
set -uo pipefail
list=$1 corpus=$2
command -v dot >/dev/null || { echo "graphviz's dot is not installed"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
drawn=0 refused=0 failed=0
for input in "$corpus"/*; do
  "$list" --dot < "$input" > "$work/graph.dot" 2> "$work/err.txt"
  status=$?
  if [[ $status -eq 0 ]]; then
    if dot -Tsvg "$work/graph.dot" -o "$work/graph.svg" 2> "$work/dot.txt"; then
      drawn=$((drawn + 1))
    else
      failed=$((failed + 1))
      echo "FAIL: dot rejects the graph of $(basename "$input"):"
      cat "$work/dot.txt"
    fi
  elif [[ $status -eq 1 && ! -s $work/graph.dot && -s $work/err.txt ]]; then
    refused=$((refused + 1))
  else
    failed=$((failed + 1))
    echo "FAIL: $(basename "$input"): exit $status, $(wc -c < "$work/graph.dot") bytes out"
  fi
done
echo "dot: $drawn drawn, $refused refused"
echo "$((drawn + refused)) passed, $failed failed"
[[ $failed -eq 0 && $drawn -gt 0 ]]
