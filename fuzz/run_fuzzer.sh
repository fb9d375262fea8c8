#!/usr/bin/env bash
# Runs a fuzzer for SECONDS on a working copy of the seed corpus (or of the
# SEEDS folders), with the tree dictionary (or DICT).
# A finding fails the run and prints the input that reproduces it.
# Usage: run_fuzzer.sh FUZZER SECONDS WORKDIR [DICT SEEDS...]
set -uo pipefail
fuzzer=$1 seconds=$2 work=$3
here=$(cd "$(dirname "$0")" && pwd)
dict=${4:-$here/tree.dict}
seeds=("${@:5}")
[[ ${#seeds[@]} -gt 0 ]] || seeds=("$here/corpus")
mkdir -p "$work/corpus" "$work/artifacts"
rm -f "$work"/artifacts/*

"$fuzzer" "$work/corpus" "${seeds[@]}" -dict="$dict" \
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
