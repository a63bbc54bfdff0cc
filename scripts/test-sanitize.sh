#!/usr/bin/env bash
# Builds the engine, the command line and every test with AddressSanitizer,
# UndefinedBehaviorSanitizer and LeakSanitizer (the desktop program and the
# benchmarks left out) into build-asan/, and runs the whole test suite there,
# the fuzz corpus replays and the soak included.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${VESTREL_ASAN_BUILD_DIR:-build-asan}"

# Test discovery runs the test programs while building, so the options hold
# for the build as well as for ctest.
export ASAN_OPTIONS="detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="print_stacktrace=1"
export LSAN_OPTIONS="report_objects=1"

cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVESTREL_SANITIZE=ON \
  -DVESTREL_GUI=OFF -DVESTREL_BENCH=OFF -DVESTREL_WERROR=ON >&2
cmake --build "$build_dir" >&2
ctest --test-dir "$build_dir" --output-on-failure -j "$(nproc)"
