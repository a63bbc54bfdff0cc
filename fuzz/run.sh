#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each for MINUTES minutes, one after
# another, on a working copy of its seed corpus.
#
#   fuzz/run.sh [MINUTES] [TARGET...]     targets: scan_page paths print_layout html_scan
#                                         gumbo_diff report_writers
#
# Inputs that crash, leak, hang or break a property are written to
# $build/findings/<target>/; the script ends with status 1 when there is any,
# and when a fuzzer fails without leaving one or executes no input at all.
# Each one belongs in fuzz/corpus/<target>/ and in an ordinary test once fixed.
set -euo pipefail
cd "$(dirname "$0")/.."

minutes="${1:-10}"
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(scan_page paths print_layout html_scan gumbo_diff report_writers)
build="${VESTREL_FUZZ_BUILD_DIR:-build-fuzz}"

CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVESTREL_FUZZ=ON -DVESTREL_GUI=OFF -DVESTREL_TESTS=OFF -DVESTREL_BENCH=OFF >&2
cmake --build "$build" --target "${targets[@]/#/fuzz_}" >&2

status=0
for target in "${targets[@]}"; do
  work="$build/corpus/$target"
  findings="$build/findings/$target"
  log="$build/fuzz-$target.log"
  mkdir -p "$work" "$findings"
  found_before=$(find "$findings" -type f | wc -l)
  TIMEFORMAT='%R %U %S'
  # A finding ends the fuzzer with a non-zero status, so the status alone does
  # not fail the script; it is weighed against the artifacts below.
  exit_status=0
  { time "$build/fuzz/fuzz_$target" "$work" "fuzz/corpus/$target" \
      -max_total_time=$((minutes * 60)) -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$findings/" >"$log" 2>&1; } 2>"$log.time" || exit_status=$?
  read -r wall user sys <"$log.time"
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' | tail -1 || true)
  found=$(find "$findings" -type f | wc -l)
  cpu=$(awk -v u="$user" -v s="$sys" 'BEGIN { printf "%.0f", u + s }')
  echo "$target: ${wall}s wall, ${cpu}s CPU, ${runs:-?} executions," \
    "corpus $(ls "$work" | wc -l), findings $found, exit status $exit_status"
  [ "$found" -eq 0 ] || status=1
  # A fuzzer that fails to start or stops at once finds nothing, and that
  # must not read as a pass. A new finding shows that it ran.
  if [ "$found" -le "$found_before" ]; then
    if [ "$exit_status" -ne 0 ]; then
      echo "$target: FAILED: the fuzzer exited with status $exit_status and left no" \
        "finding (see $log)" >&2
      status=1
    elif [ "${runs:-0}" -eq 0 ]; then
      echo "$target: FAILED: the fuzzer executed no inputs (see $log)" >&2
      status=1
    fi
  fi
done
exit $status
