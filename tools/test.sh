#!/usr/bin/env bash
# test.sh WIDTH RESULTS FILTER: runs every suite, and leaves its output and its exit status in RESULTS.
set -euo pipefail
source "$(dirname "$0")/wine.sh"
width=$1 results=$2 filter=$3

run_lane() {
  start_wine "$width" "test-$width-$1"
  for suite in ${LANES[$1]}; do
    say "$width: $suite"
    status=0
    # Each test has a deadline of its own; this one is for a Wine that hangs.
    interruptible timeout -k 10 1500 "${WINE[@]}" "$suite.exe" --gtest_filter="$filter" \
      >"$results/$suite.log" 2>&1 </dev/null || status=$?
    echo "$status" >"$results/$suite.status"
  done
}

trap end_jobs EXIT
for lane in "${!LANES[@]}"; do (run_lane "$lane") & done
wait
