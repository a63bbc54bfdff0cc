#!/usr/bin/env bash
# Installs what is needed, builds, and checks the bundled sample site (or the
# root page given as the argument). Exit status is vestrel-check's.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
exec "${VESTREL_BUILD_DIR:-build}/src/cli/vestrel-check" --external "${1:-examples/site/index.html}"
