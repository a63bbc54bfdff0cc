#!/usr/bin/env bash
# Renders the desktop program's main window under Xvfb after checking the
# sample site and saves it as docs/screenshot.png; then at the designed size
# and at 1.5 times the scale, before and after the check, as
# docs/window-{1x,1.5x}-{before,after}.png.
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"
build_dir="${VESTREL_BUILD_DIR:-build}"
[[ "$build_dir" == /* ]] || build_dir="$repo/$build_dir"
[ -f "$build_dir/build.ninja" ] || cmake -S "$repo" -B "$build_dir" -G Ninja >&2
cmake --build "$build_dir" --target vestrel_screenshot >&2
mkdir -p "$repo/docs"
# The window remembers its open dialog's directory: keep that out of the
# user's settings, and the user's settings out of the pictures.
config="$(mktemp -d)"
trap 'rm -rf "$config"' EXIT
export XDG_CONFIG_HOME="$config"
xvfb-run -a -s "-screen 0 1024x768x24" env QT_QPA_PLATFORM=xcb \
  "$build_dir/tests/ui/vestrel_screenshot" "$repo/examples/site/index.html" \
  "$repo/docs/screenshot.png"
for scale in 1 1.5; do
  xvfb-run -a -s "-screen 0 1600x1200x24" env QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR="$scale" \
    "$build_dir/tests/ui/vestrel_screenshot" "$repo/examples/site/index.html" \
    "$repo/docs/window-${scale}x-after.png" "$repo/docs/window-${scale}x-before.png"
done
echo "$repo/docs/screenshot.png"
