#!/usr/bin/env bash
# Installs what is needed, builds, and checks the bundled sample site: its
# report goes to stdout. With arguments, they are passed to vestrel-check
# instead (for example the root page of one's own site).
# The exit status is vestrel-check's: 1 for the sample, whose broken links are
# there on purpose.
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"
(cd "$repo" && bash scripts/setup.sh && bash scripts/build.sh)
build_dir="${VESTREL_BUILD_DIR:-build}"
[[ "$build_dir" == /* ]] || build_dir="$repo/$build_dir"
[ $# -gt 0 ] || set -- --external "$repo/examples/site/index.html"
exec "$build_dir/src/cli/vestrel-check" "$@"
