#!/usr/bin/env bash
# Renders the HTML report of the bundled sample site in headless Chromium and
# saves it as docs/report-html.png, after checking in the same browser that
# the page is self-contained and that its filter, views and folding work.
#
# The sample is checked as /srv/www/example, the place the README's examples
# use, so that the report shows no path of this checkout: the copy lives on a
# tmpfs mounted over /srv in a mount namespace of its own (unshare), and the
# real /srv is not touched.
#
# Needs Debian's chromium (apt-get install chromium) and unshare (util-linux).
# Not part of the test suite: CI has no browser.
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"
build_dir="${VESTREL_BUILD_DIR:-build}"
[[ "$build_dir" == /* ]] || build_dir="$repo/$build_dir"

fail() {
  echo "report-screenshot.sh: $*" >&2
  exit 1
}
browser=$(command -v chromium || true)
[ -n "$browser" ] || fail "chromium is missing: apt-get install chromium"
command -v unshare > /dev/null || fail "unshare is missing: apt-get install util-linux"

[ -f "$build_dir/build.ninja" ] || cmake -S "$repo" -B "$build_dir" -G Ninja >&2
cmake --build "$build_dir" --target vestrel-check >&2
cli="$build_dir/src/cli/vestrel-check"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
report="$work/report.html"

# Exit status 1: the sample's broken links are there on purpose. The inner
# shell expands its own arguments.
status=0
# shellcheck disable=SC2016
unshare --map-root-user --mount sh -c '
  mount -t tmpfs tmpfs /srv && mkdir -p /srv/www && cp -R "$1" /srv/www/example &&
  exec "$2" --format html --fragments --orphans --external --output "$3" \
    /srv/www/example/index.html' \
  sh "$repo/examples/site" "$cli" "$report" || status=$?
if [ "$status" -gt 1 ] || [ ! -s "$report" ]; then
  fail "vestrel-check failed (exit status $status)"
fi

# Self-contained: nothing for the browser to fetch (the links to the pages'
# files are followed on a click, not fetched).
if grep -Eno 'src=|href="[^f]|url\(|@import' "$report" >&2; then
  fail "the report refers to outside resources (above)"
fi

# The filter, the views and folding, driven in the same browser; it fetches
# nothing there either.
probe=$(python3 "$repo/scripts/report-in-browser.py" "$report" "$repo/tests/report/html_report_probe.js") ||
  fail "the report could not be driven in chromium"
[ "$probe" = '{"result":[],"fetched":[],"refused":[]}' ] || fail "in chromium: $probe"

# Chromium warns on stderr about the session bus it does not find; its
# messages are kept for a failure. Its background services are kept off the
# network, and its sandbox is turned off only for root, where it cannot start.
chrome_flags=(--headless --disable-gpu --hide-scrollbars --no-first-run --disable-background-networking
  --disable-component-update --disable-sync --user-data-dir="$work/profile")
[ "$(id -u)" -ne 0 ] || chrome_flags+=(--no-sandbox)

mkdir -p "$repo/docs"
"$browser" "${chrome_flags[@]}" --window-size=1000,1160 --screenshot="$repo/docs/report-html.png" \
  "file://$report" 2> "$work/chromium.log" || { cat "$work/chromium.log" >&2; fail "chromium failed"; }
echo "$repo/docs/report-html.png"
