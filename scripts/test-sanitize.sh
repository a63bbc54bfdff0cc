#!/usr/bin/env bash
# Builds the engine, the command line and every test with AddressSanitizer,
# UndefinedBehaviorSanitizer and LeakSanitizer (the benchmarks left out) into
# build-asan/, and runs the whole test suite there, as the plain build runs
# it: the desktop program's tests, the golden reports of the generated sites,
# the known-truth checks, the fuzz corpus replays and the soak included.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${VESTREL_ASAN_BUILD_DIR:-build-asan}"

# Test discovery runs the test programs while building, so the options hold
# for the build as well as for ctest.
#
# A sanitizer reports an error with exit status 1 by default, which is also
# what vestrel-check returns for broken links: a test that runs it as a child
# process and expects 1 would pass over the report. Every sanitizer exits with
# 86 instead, a status no test expects. UndefinedBehaviorSanitizer is built
# not to recover, so it stops at the first error too.
sanitizer_exit=86
export ASAN_OPTIONS="detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1:exitcode=$sanitizer_exit"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:exitcode=$sanitizer_exit"
export LSAN_OPTIONS="report_objects=1:exitcode=$sanitizer_exit:suppressions=$PWD/scripts/lsan-suppressions.txt"

# Every option the suite depends on is given, so that a build directory
# configured otherwise before cannot leave the tests or the sanitizers out.
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVESTREL_TESTS=ON -DVESTREL_SANITIZE=ON -DVESTREL_FUZZ=OFF \
  -DVESTREL_GUI=ON -DVESTREL_BENCH=OFF -DVESTREL_WERROR=ON >&2
cmake --build "$build_dir" >&2
ctest --test-dir "$build_dir" --output-on-failure --no-tests=error -j "$(nproc)"
