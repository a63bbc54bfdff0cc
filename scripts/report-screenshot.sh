#!/usr/bin/env bash
# Renders the HTML report of the bundled sample site in headless Chromium and
# saves it as docs/report-html.png, after checking in the same browser that
# the page is self-contained and that its filter box works.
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

# Self-contained: nothing for the browser to fetch.
if grep -Eno '(src|href)=|url\(|@import' "$report" >&2; then
  fail "the report refers to outside resources (above)"
fi

# Chromium warns on stderr about the session bus it does not find; its
# messages are kept for a failure. Its background services are kept off the
# network, and its sandbox is turned off only for root, where it cannot start.
chrome_flags=(--headless --disable-gpu --hide-scrollbars --no-first-run --disable-background-networking
  --disable-component-update --disable-sync --user-data-dir="$work/profile")
[ "$(id -u)" -ne 0 ] || chrome_flags+=(--no-sandbox)
chrome() {
  "$browser" "${chrome_flags[@]}" "$@" 2> "$work/chromium.log" ||
    { cat "$work/chromium.log" >&2; fail "chromium failed"; }
}

# The filter box: typing "sjis" must hide every finding row but the one of
# sjis/index.html. A copy of the report types it once the page has loaded.
sed 's|</body>|<script>var box = document.getElementById("filter"); box.value = "sjis"; box.dispatchEvent(new Event("input"));</script></body>|' \
  "$report" > "$work/filtered.html"
chrome --dump-dom "file://$work/filtered.html" > "$work/filtered.dom"
shown=$(grep -c '<tr class="finding">' "$work/filtered.dom" || true)
hidden=$(grep -c '<tr class="finding" hidden="">' "$work/filtered.dom" || true)
if [ "$shown" -ne 1 ] || [ "$hidden" -eq 0 ]; then
  fail "the filter box left $shown rows shown and $hidden hidden (expected 1 shown)"
fi

mkdir -p "$repo/docs"
chrome --window-size=1000,1160 --screenshot="$repo/docs/report-html.png" "file://$report"
echo "$repo/docs/report-html.png"
