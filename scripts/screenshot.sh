#!/usr/bin/env bash
# Renders the desktop program's main window under Xvfb after checking the
# sample site and saves it as docs/screenshot.png.
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"
build_dir="${VESTREL_BUILD_DIR:-build}"
[[ "$build_dir" == /* ]] || build_dir="$repo/$build_dir"
[ -f "$build_dir/build.ninja" ] || cmake -S "$repo" -B "$build_dir" -G Ninja >&2
cmake --build "$build_dir" --target vestrel_screenshot >&2
mkdir -p "$repo/docs"
xvfb-run -a -s "-screen 0 1024x768x24" env QT_QPA_PLATFORM=xcb \
  "$build_dir/tests/ui/vestrel_screenshot" "$repo/examples/site/index.html" \
  "$repo/docs/screenshot.png"
echo "$repo/docs/screenshot.png"
