#!/usr/bin/env bash
# Builds the engine and its tests with ThreadSanitizer into build-tsan/ and
# runs the ones whose checks read pages on worker threads: the engine tests,
# the threaded checks of generated sites, and the soak. The sanitizer stops at
# the first data race and exits with 86, a status no test expects. CC and CXX
# choose the compiler (a build directory keeps the one it was made with, so
# give each compiler its own VESTREL_TSAN_BUILD_DIR).
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${VESTREL_TSAN_BUILD_DIR:-build-tsan}"

export TSAN_OPTIONS="halt_on_error=1:exitcode=86:second_deadlock_stack=1"

cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS="-fsanitize=thread -fno-omit-frame-pointer" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" \
  -DVESTREL_TESTS=ON -DVESTREL_SANITIZE=OFF -DVESTREL_FUZZ=OFF \
  -DVESTREL_GUI=OFF -DVESTREL_BENCH=OFF -DVESTREL_WERROR=ON >&2
cmake --build "$build_dir" --target test_engine test_threaded_check test_soak >&2
for test in engine/test_engine engine/test_threaded_check soak/test_soak; do
  "$build_dir/tests/$test" --gtest_brief=1
done
