#!/usr/bin/env bash
# How fast the HTML report's filter answers with 20,000 findings: the
# benchmark site with a fifth of its random links broken (about 20,000 broken
# links, each in the view by page and in the view by target), its report
# opened in headless Chromium, a page name typed into the filter a character at
# a time and taken back, in both views (bench/html_filter_probe.js). A
# keystroke is timed from its input event to the end of the style and layout
# it causes; painting is not counted. Prints the probe's figures as JSON.
# Target: every keystroke under 100 ms.
#
# usage: bench/html_filter.sh [BUILD_DIR]
#   BUILD_DIR  a build with make_site and vestrel-check (default build)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/timing.sh" "${1:-build}"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$make_site" --broken 0.184 "$work/site" > /dev/null
status=0
"$cli" --format html --output "$work/report.html" "$work/site/index.html" 2> /dev/null ||
  status=$?
[ "$status" -le 1 ] || { echo "vestrel-check failed ($status)" >&2; exit 2; }
echo "report: $(du -h "$work/report.html" | cut -f1)" >&2
python3 "$here/../scripts/report-in-browser.py" "$work/report.html" "$here/html_filter_probe.js"
