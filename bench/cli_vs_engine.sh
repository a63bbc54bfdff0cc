#!/usr/bin/env bash
# Whole-site figures on the generated 9,000-page, 10,000-file site:
#   read   - bench_site BM_ReadPages: reading every linked page from the page cache
#   engine - bench_site BM_CheckSite: root selection and check through the operations
#   cli    - vestrel-check --no-unused on the same site, as a whole process
# and the two ratios with their targets: engine/read <= 3, cli/engine <= 1.10.
# Every figure is the best of RUNS runs, which suits a shared, busy machine.
#
# usage: bench/cli_vs_engine.sh [BUILD_DIR] [RUNS]   (a Release build; default build, 10)
set -euo pipefail

build=${1:-build}
runs=${2:-10}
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

# Best wall time of the command line, in ms: hyperfine when installed, else a loop.
cli_best_ms() {
  if command -v hyperfine > /dev/null; then
    hyperfine --style none --warmup 2 --runs "$runs" --ignore-failure \
      --export-json "$work/cli.json" "$cli --no-unused $root_page" > /dev/null 2>&1
    sed -n 's/.*"min": *\([0-9.e+-]*\).*/\1/p' "$work/cli.json" | head -1 |
      awk '{ printf "%.1f", $1 * 1000 }'
  else
    run_cli
    local best=""
    for _ in $(seq "$runs"); do
      local start end
      start=$(date +%s%N)
      run_cli
      end=$(date +%s%N)
      best=$(awk -v t=$(((end - start) / 1000)) -v b="$best" \
        'BEGIN { t /= 1000; print (b == "" || t < b) ? t : b }')
    done
    printf '%.1f' "$best"
  fi
}

# Best real time (ms) of each benchmark over the repetitions, and the peak RSS.
"$bench_site" --benchmark_filter='^BM_(ReadPages|CheckSite)/' \
  --benchmark_repetitions="$runs" --benchmark_format=json 2> /dev/null > "$work/bench.json"
# The smallest (sign 1) or largest (sign -1) value of KEY among the
# repetitions of benchmark NAME.
bench_best() {
  awk -v want="$1/real_time" -v key="\"$2\":" -v sign="$3" '
    /"name":/ { split($0, q, "\""); name = q[4] }
    name == want && $1 == key {
      v = $2; sub(/,$/, "", v); v = sign * v
      if (best == "" || v < best) best = v
    }
    END { printf "%.1f", sign * best }' "$work/bench.json"
}
read_ms=$(bench_best BM_ReadPages real_time 1)
engine_ms=$(bench_best BM_CheckSite real_time 1)
peak_rss=$(bench_best BM_CheckSite peak_rss_MiB -1)
cli_ms=$(cli_best_ms)

echo "site: $(grep -E '^(pages|files|dirs|broken_links|linked_page_bytes)=' "$work/manifest" | tr '\n' ' ')"
echo "best of $runs runs on $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg)"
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
