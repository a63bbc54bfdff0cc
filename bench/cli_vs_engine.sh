#!/usr/bin/env bash
# Whole-site figures on the generated 9,000-page, 10,000-file site:
#   read    - bench_site BM_ReadPages: reading every linked page from the page cache
#   engine  - bench_site BM_CheckSite: root selection and check through the
#             operations, repeated in one warmed process
#   process - check_once: that same check once, as a process of its own
#   cli     - vestrel-check --no-unused on the same site, as a process
# with the ratios and their targets: engine/read <= 3, cli/engine <= 1.10, and
# cli/process, the command line's own share once both pay for a fresh process.
# Every figure is the best of ROUNDS rounds, which suits a shared, busy machine.
#
# usage: bench/cli_vs_engine.sh [BUILD_DIR] [ROUNDS]   (a Release build; default build, 10)
set -euo pipefail

build=${1:-build}
rounds=${2:-10}
make_site=$build/bench/make_site
bench_site=$build/bench/bench_site
check_once=$build/bench/check_once
cli=$build/src/cli/vestrel-check
for tool in "$make_site" "$bench_site" "$check_once" "$cli"; do
  [ -x "$tool" ] || { echo "missing $tool: build $build first" >&2; exit 2; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The same options and seed as bench_site's own site, so the same bytes.
"$make_site" "$work/site" > "$work/manifest"
root_page=$work/site/index.html

# Wall time in ms of one run of a checking program on the site, taken with the
# shell's own clock so that no timer process is counted. Exit status 1 (broken
# links found) is expected: the site has some.
time_ms() {
  local start status=0
  start=$EPOCHREALTIME
  "$@" "$root_page" > /dev/null 2>&1 || status=$?
  local end=$EPOCHREALTIME
  [ "$status" -le 1 ] || { echo "$1 failed ($status)" >&2; exit 2; }
  awk -v s="$start" -v e="$end" 'BEGIN { printf "%.1f", (e - s) * 1000 }'
}

# The value of KEY for benchmark NAME in a JSON report of bench_site.
bench_value() {
  awk -v want="$2/real_time" -v key="\"$3\":" '
    /"name":/ { split($0, q, "\""); name = q[4] }
    name == want && $1 == key { v = $2; sub(/,$/, "", v); print v; exit }' "$1"
}

min() { awk -v a="$1" -v b="$2" 'BEGIN { print (a == "" || b < a) ? b : a }'; }
max() { awk -v a="$1" -v b="$2" 'BEGIN { print (a == "" || b > a) ? b : a }'; }

# The machine's load drifts, so each round runs the benchmarks once and each
# process three times, alternating; each figure is the best over all rounds.
time_ms "$cli" --no-unused > /dev/null  # warm the page cache
read_ms="" engine_ms="" process_ms="" cli_ms="" peak_rss=""
for _ in $(seq "$rounds"); do
  "$bench_site" --benchmark_filter='^BM_(ReadPages|CheckSite)/' \
    --benchmark_format=json 2> /dev/null > "$work/bench.json"
  read_ms=$(min "$read_ms" "$(bench_value "$work/bench.json" BM_ReadPages real_time)")
  engine_ms=$(min "$engine_ms" "$(bench_value "$work/bench.json" BM_CheckSite real_time)")
  peak_rss=$(max "$peak_rss" "$(bench_value "$work/bench.json" BM_CheckSite peak_rss_MiB)")
  for _ in 1 2 3; do
    process_ms=$(min "$process_ms" "$(time_ms "$check_once")")
    cli_ms=$(min "$cli_ms" "$(time_ms "$cli" --no-unused)")
  done
done

echo "site: $(grep -E '^(pages|files|dirs|broken_links|linked_page_bytes)=' "$work/manifest" | tr '\n' ' ')"
echo "best of $rounds rounds on $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg)"
awk -v r="$read_ms" -v e="$engine_ms" -v p="$process_ms" -v c="$cli_ms" -v m="$peak_rss" 'BEGIN {
  printf "read pages (page cache)      %7.1f ms\n", r
  printf "check, engine                %7.1f ms   %.2fx reading (target <= 3)\n", e, e / r
  printf "check, engine as a process   %7.1f ms   %.2fx engine\n", p, p / e
  printf "check, vestrel-check         %7.1f ms   %.2fx engine  (target <= 1.10), %.2fx engine as a process\n", c, c / e, c / p
  printf "peak RSS, bench process      %7.1f MiB (target < 64)\n", m
}'
if [ -x /usr/bin/time ]; then
  /usr/bin/time -f %M "$cli" --no-unused "$root_page" > /dev/null 2> "$work/time.txt" || true
  cli_rss=$(tail -1 "$work/time.txt")
  awk -v k="$cli_rss" 'BEGIN { printf "peak RSS, vestrel-check      %7.1f MiB\n", k / 1024 }'
fi
