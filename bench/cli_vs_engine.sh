#!/usr/bin/env bash
# Whole-site figures on the generated 9,000-page, 10,000-file site:
#   read   - bench_site BM_ReadPages: reading every linked page from the page cache
#   engine - bench_site BM_CheckSite: root selection and check through the operations
#   cli    - vestrel-check --no-unused on the same site, as a whole process
# and the two ratios with their targets: engine/read <= 3, cli/engine <= 1.10.
# Every figure is the best of ROUNDS rounds, which suits a shared, busy machine.
#
# usage: bench/cli_vs_engine.sh [BUILD_DIR] [ROUNDS]   (a Release build; default build, 10)
set -euo pipefail

build=${1:-build}
runs=${2:-10}  # rounds
make_site=$build/bench/make_site
bench_site=$build/bench/bench_site
cli=$build/src/cli/vestrel-check
for tool in "$make_site" "$bench_site" "$cli"; do
  [ -x "$tool" ] || { echo "missing $tool: build $build first" >&2; exit 2; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The same options and seed as bench_site's own site, so the same bytes.
"$make_site" "$work/site" > "$work/manifest"
root_page=$work/site/index.html

# vestrel-check exits 1 when it finds broken links, and the site has some.
run_cli() {
  local status=0
  "$cli" --no-unused "$root_page" > /dev/null 2>&1 || status=$?
  [ "$status" -le 1 ] || { echo "vestrel-check failed ($status)" >&2; exit 2; }
}

# Wall time of one run of the command line, in ms.
cli_once_ms() {
  local start end
  start=$(date +%s%N)
  run_cli
  end=$(date +%s%N)
  awk -v ns=$((end - start)) 'BEGIN { printf "%.1f", ns / 1e6 }'
}

# The value of KEY for benchmark NAME in a JSON report of bench_site.
bench_value() {
  awk -v want="$2/real_time" -v key="\"$3\":" '
    /"name":/ { split($0, q, "\""); name = q[4] }
    name == want && $1 == key { v = $2; sub(/,$/, "", v); print v; exit }' "$1"
}

min() { awk -v a="$1" -v b="$2" 'BEGIN { print (a == "" || b < a) ? b : a }'; }
max() { awk -v a="$1" -v b="$2" 'BEGIN { print (a == "" || b > a) ? b : a }'; }

# The machine's load drifts, so the figures are taken in rounds that each run
# the benchmarks once and the command line three times; each figure is the
# best over all rounds.
run_cli  # warm the page cache
read_ms="" engine_ms="" cli_ms="" peak_rss=""
for _ in $(seq "$runs"); do
  "$bench_site" --benchmark_filter='^BM_(ReadPages|CheckSite)/' \
    --benchmark_format=json 2> /dev/null > "$work/bench.json"
  read_ms=$(min "$read_ms" "$(bench_value "$work/bench.json" BM_ReadPages real_time)")
  engine_ms=$(min "$engine_ms" "$(bench_value "$work/bench.json" BM_CheckSite real_time)")
  peak_rss=$(max "$peak_rss" "$(bench_value "$work/bench.json" BM_CheckSite peak_rss_MiB)")
  for _ in 1 2 3; do cli_ms=$(min "$cli_ms" "$(cli_once_ms)"); done
done

echo "site: $(grep -E '^(pages|files|dirs|broken_links|linked_page_bytes)=' "$work/manifest" | tr '\n' ' ')"
echo "best of $runs rounds on $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg)"
awk -v r="$read_ms" -v e="$engine_ms" -v c="$cli_ms" -v m="$peak_rss" 'BEGIN {
  printf "read pages (page cache)   %9.1f ms\n", r
  printf "check, engine             %9.1f ms   %.2fx reading (target <= 3)\n", e, e / r
  printf "check, vestrel-check      %9.1f ms   %.2fx engine  (target <= 1.10)\n", c, c / e
  printf "peak RSS, bench process   %9.1f MiB (target < 64)\n", m
}'
if [ -x /usr/bin/time ]; then
  /usr/bin/time -f %M "$cli" --no-unused "$root_page" > /dev/null 2> "$work/time.txt" || true
  cli_rss=$(tail -1 "$work/time.txt")
  awk -v k="$cli_rss" 'BEGIN { printf "peak RSS, vestrel-check   %9.1f MiB\n", k / 1024 }'
fi
