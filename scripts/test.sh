#!/usr/bin/env bash
# Installs what is needed, builds with warnings as errors, and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh -DVESTREL_WERROR=ON
ctest --test-dir "${VESTREL_BUILD_DIR:-build}" --output-on-failure -j "$(nproc)"
# The whole suite again under AddressSanitizer, UndefinedBehaviorSanitizer
# and LeakSanitizer.
bash scripts/test-sanitize.sh
