#!/usr/bin/env bash
# Runs every libFuzzer target of the fuzz build for SECONDS seconds each, on a working copy of the
# committed seeds (build/fuzz/corpus/<name>), and prints the executions and the result per target.
# A crash input is left in build/fuzz/artifacts/<name>/: copy it into fuzz/regressions/<name>/
# once fixed, so every test run replays it.
set -uo pipefail
cd "$(dirname "$0")/.."
SECONDS_EACH=${1:-60}
BUILD=build/fuzz
status=0
summary=()
for bin in "$BUILD"/fuzz/fuzz_*; do
  [ -x "$bin" ] || continue
  name=${bin##*/fuzz_}
  work="$BUILD/corpus/$name"
  artifacts="$BUILD/artifacts/$name"
  mkdir -p "$work" "$artifacts"
  log="$BUILD/fuzz-$name.log"
  seeds=()
  for d in "fuzz/corpus/$name" "fuzz/regressions/$name"; do [ -d "$d" ] && seeds+=("$d"); done
  echo "fuzz: $name for ${SECONDS_EACH}s"
  ASAN_OPTIONS=detect_leaks=1 ALSOFT_DRIVERS=null "$bin" -max_total_time="$SECONDS_EACH" \
    -print_final_stats=1 -artifact_prefix="$artifacts/" -rss_limit_mb=4096 \
    "$work" "${seeds[@]}" >"$log" 2>&1
  rc=$?
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' | tail -1)
  if [ $rc -eq 0 ]; then result="no crash"; else result="FAILED (exit $rc, see $log)"; status=1; fi
  summary+=("$name: ${runs:-?} executions, $result")
done
printf '%s\n' "${summary[@]}"
exit $status
