#!/usr/bin/env bash
# Configures and builds Vestrel into build/ (or $VESTREL_BUILD_DIR).
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${VESTREL_BUILD_DIR:-build}"
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >&2
cmake --build "$build_dir" >&2
