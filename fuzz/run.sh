#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each for MINUTES minutes, one after
# another, on a working copy of its seed corpus.
#
#   fuzz/run.sh [MINUTES] [TARGET...]     targets: scan_page paths print_layout
#
# Inputs that crash, leak, hang or break a property are written to
# $build/findings/<target>/; the script ends with status 1 when there is any.
# Each one belongs in fuzz/corpus/<target>/ and in an ordinary test once fixed.
set -euo pipefail
cd "$(dirname "$0")/.."

minutes="${1:-10}"
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(scan_page paths print_layout)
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
  TIMEFORMAT='%R %U %S'
  { time "$build/fuzz/fuzz_$target" "$work" "fuzz/corpus/$target" \
      -max_total_time=$((minutes * 60)) -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$findings/" >"$log" 2>&1 || true; } 2>"$log.time"
  read -r wall user sys <"$log.time"
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' | tail -1)
  found=$(find "$findings" -type f | wc -l)
  cpu=$(awk -v u="$user" -v s="$sys" 'BEGIN { printf "%.0f", u + s }')
  echo "$target: ${wall}s wall, ${cpu}s CPU, ${runs:-?} executions," \
    "corpus $(ls "$work" | wc -l), findings $found"
  [ "$found" -eq 0 ] || status=1
done
exit $status
