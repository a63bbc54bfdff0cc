#!/usr/bin/env bash
# Installs what is needed, builds with warnings as errors, and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
# Formatting first: it takes seconds and needs no build.
bash scripts/check-format.sh
# Every option the suite depends on is given: build/ may have been configured
# before with the tests, the desktop program or the benchmarks switched off,
# and ctest would then pass without running their tests.
bash scripts/build.sh -DVESTREL_TESTS=ON -DVESTREL_GUI=ON -DVESTREL_BENCH=ON -DVESTREL_WERROR=ON \
  -DVESTREL_SANITIZE=OFF -DVESTREL_FUZZ=OFF
ctest --test-dir "${VESTREL_BUILD_DIR:-build}" --output-on-failure --no-tests=error -j "$(nproc)"
# The Debian packages, from the build just tested, installed into a fresh root
# and run there.
bash scripts/package.sh >/dev/null
# The portable command line, run in a root of the C library alone.
bash scripts/release.sh >/dev/null
# The whole suite again under AddressSanitizer, UndefinedBehaviorSanitizer
# and LeakSanitizer.
bash scripts/test-sanitize.sh
# The engine tests, the threaded checks and the soak under ThreadSanitizer,
# built by g++ and by clang: their runtimes see different races and
# interceptors.
bash scripts/test-tsan.sh
CC=clang CXX=clang++ VESTREL_TSAN_BUILD_DIR=build-tsan-clang bash scripts/test-tsan.sh
