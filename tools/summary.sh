#!/usr/bin/env bash
# summary.sh RESULTS...: one closing summary of what test.sh left. A suite that crashed, hung or never ran
# counts as one failure.
set -euo pipefail
source "$(dirname "$0")/common.sh"

count() { sed -nE "s/^\[  $1  \] ([0-9]+) tests?[.,].*/\1/p" "$2" 2>/dev/null || true; }

all_passed=0 all_failed=0 lines=()
for results; do
  for suite in ${LANES[*]}; do
    log=$results/$suite.log
    status=$(cat "$results/$suite.status" 2>/dev/null || echo none)
    passed=$(count PASSED "$log") failed=$(count FAILED "$log") remark=
    if [[ -z $failed && ($status != 0 || -z $passed) ]]; then
      failed=1 remark=" (did not finish; exit status: $status)"
    fi
    if [[ -n $failed ]]; then
      say "$log"
      # Without the tests that passed.
      awk '/^\[ RUN/ { held = "" } { held = held $0 "\n" } /^\[ +OK/ { held = "" }
        /^\[  FAILED/ { printf "%s", held; held = "" } END { printf "%s", held }' "$log" 2>/dev/null ||
        tail -n 30 "$results/machine.log" 2>/dev/null || true
    fi
    lines+=("$(basename "$results") $suite - ${passed:-0} ok, ${failed:-0} not ok$remark")
    all_passed=$((all_passed + ${passed:-0})) all_failed=$((all_failed + ${failed:-0}))
  done
done
printf '%s\n' "${lines[@]}"
echo "$all_passed passed, $all_failed failed"
((all_failed == 0 && all_passed > 0))
