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

build=${1:-build}
rounds=${2:-11}
shift $(($# < 2 ? $# : 2))
make_site=$build/bench/make_site
cli=$build/src/cli/vestrel-check
for tool in "$make_site" "$cli"; do
  [ -x "$tool" ] || { echo "missing $tool: build $build first" >&2; exit 2; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The benchmark site with 2.7% of its random links broken instead of 1%: in
# the default (full) reading, 3,950 broken links and 120 unused entries.
"$make_site" --broken 0.027 "$work/site" > /dev/null
root_page=$work/site/index.html

options=("$@")

# Wall time in ms of one check writing FORMAT, by the shell's own clock.
# Exit status 1 (broken links found) is expected.
run() {
  local format=$1 start end status=0
  start=$EPOCHREALTIME
  "$cli" --format "$format" "${options[@]}" "$root_page" > /dev/null 2>&1 || status=$?
  end=$EPOCHREALTIME
  [ "$status" -le 1 ] || { echo "--format $format failed ($status)" >&2; exit 2; }
  awk -v s="$start" -v e="$end" 'BEGIN { printf "%.1f\n", (e - s) * 1000 }'
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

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
