#!/usr/bin/env bash
# Runs the tree fuzzer for SECONDS on a working copy of the seed corpus.
# A finding fails the run and prints the input that reproduces it.
# Usage: run_fuzzer.sh FUZZER SECONDS WORKDIR
set -uo pipefail
fuzzer=$1 seconds=$2 work=$3
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$work/corpus" "$work/artifacts"
rm -f "$work"/artifacts/*

"$fuzzer" "$work/corpus" "$here/corpus" -dict="$here/tree.dict" \
  -max_total_time="$seconds" -max_len=4096 -timeout=10 -rss_limit_mb=2048 \
  -artifact_prefix="$work/artifacts/" -print_final_stats=1 >"$work/fuzz.log" 2>&1
status=$?
if [[ $status -eq 0 ]]; then
  grep -E '^(INFO: seed corpus|#[0-9]+[[:space:]]+(INITED|DONE))|^Done|^stat::' "$work/fuzz.log"
else
  tail -n 200 "$work/fuzz.log"
fi

for found in "$work"/artifacts/*; do
  [[ -e $found ]] || continue
  echo "fuzzer finding $found, reproduce with: $fuzzer $found"
  od -A d -t x1z "$found" | head -n 40
  status=1
done
exit "$status"
