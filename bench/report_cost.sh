#!/usr/bin/env bash
# What the JSON report costs a check: vestrel-check on a generated 9,000-page
# site with about 4,000 findings, --format text against --format json, both
# writing to /dev/null, so that the figure is the report's own cost and not
# the disk's (--output syncs the file, which takes the disk's time). Each
# round times both, the first of the pair alternating, so that a drifting load
# weighs on both sides alike; the figures are the medians of the times and of
# the rounds' ratios. Target: json/text < 1.10.
#
# usage: bench/report_cost.sh [BUILD_DIR] [ROUNDS] [VESTREL_CHECK_OPTION...]
#   BUILD_DIR  a Release build (default build)
#   ROUNDS     rounds (default 11)
#   the options are passed to both runs (for example --threads 1)
set -euo pipefail

rounds=${2:-11}
source "$(dirname "$0")/timing.sh" "${1:-build}"
shift $(($# < 2 ? $# : 2))

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The benchmark site with 2.7% of its random links broken instead of 1%: in
# the default (full) reading, 3,950 broken links and 120 unused entries.
"$make_site" --broken 0.027 "$work/site" > /dev/null
root_page=$work/site/index.html

options=("$@")

# Wall time in ms of one check writing FORMAT.
run() { time_ms "$cli" --format "$1" "${options[@]}" "$root_page"; }

# The reports once, which also warms the page cache.
for format in text json; do
  status=0
  "$cli" --format "$format" "${options[@]}" "$root_page" > "$work/report.$format" 2> /dev/null ||
    status=$?
  [ "$status" -le 1 ] || { echo "--format $format failed ($status)" >&2; exit 2; }
done
findings=$(python3 -c '
import json, sys
r = json.load(open(sys.argv[1]))
print(sum(len(r[k]) for k in ("brokenLinks", "fileUrlWarnings", "unusedFiles",
                               "unusedDirectories")))' "$work/report.json")
echo "9,000-page site: $findings findings; reports of $(stat -c %s "$work/report.text") bytes" \
  "(text) and $(stat -c %s "$work/report.json") bytes (json)"
echo "$rounds rounds on $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg)," \
  "options: ${options[*]:-(none)}"

: > "$work/text.ms"
: > "$work/json.ms"
for round in $(seq "$rounds"); do
  if ((round % 2)); then
    run text >> "$work/text.ms"
    run json >> "$work/json.ms"
  else
    run json >> "$work/json.ms"
    run text >> "$work/text.ms"
  fi
done
text_ms=$(median < "$work/text.ms")
json_ms=$(median < "$work/json.ms")
ratio=$(paste "$work/json.ms" "$work/text.ms" | awk '{ printf "%.4f\n", $1 / $2 }' | median)
awk -v t="$text_ms" -v j="$json_ms" -v r="$ratio" 'BEGIN {
  printf "text %.1f ms, json %.1f ms (medians): json/text %.3f, median of the rounds %.3f" \
    " (target < 1.10)\n", t, j, j / t, r }'
