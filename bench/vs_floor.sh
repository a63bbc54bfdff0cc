#!/usr/bin/env bash
# The check of a site against the cost of reading the same bytes, measured
# side by side in one run: each round times the floor, then vestrel-check's
# full reading, then the same with --fragments --orphans, in turn, so that a
# drifting load weighs on every side alike; each figure is the median of its
# rounds, each ratio one of medians.
#
#   site                                     floor                   targets (full; with
#                                                                    --fragments --orphans)
#   generated 10,000 files (9,900 linked)    grep -rc href           <= 1.2x
#   generated 100,000 files (99,000 linked)  grep -rc href           <= 1.2x
#   generated 1,000,000 files (990,000)      grep -rc href           <= 1.5x, peak RSS <= 400 MiB,
#                                                                    growth from 100,000 <= 11x
#   Debian's python3.11-doc and rust-doc     grep -rc href           <= 1.3x; <= 1.8x
#   one 50 MB page, a link every 40 bytes    md5sum of the page      <= 1.6x
#
# The floor is `grep -rc --include='*.htm*' href DIR` with its output in a
# file: with its output on /dev/null GNU grep stops at each file's first
# match, as -q does, and reads a fraction of the pages. The checks write
# their reports into a file too.
#
# The sites are generated one at a time into a temporary directory (the
# largest about 7.5 GB) and read once before timing, so every side reads from
# the page cache. The check reads pages on every core it may use and grep on
# one: run the script pinned to two cores (taskset -c A,B bench/vs_floor.sh).
#
# usage: bench/vs_floor.sh [BUILD_DIR] [ROUNDS] [REAL_ROOT_PAGE...]
#   BUILD_DIR       a Release build (default build)
#   ROUNDS          rounds per site (default 7)
#   REAL_ROOT_PAGE  root pages of real sites (default: those of Debian's
#                   python3.11-doc and rust-doc that are installed)
# VS_FLOOR_SIZES (default "10k 100k 1m") chooses the generated sites.
set -euo pipefail

rounds=${2:-7}
real_pages=("${@:3}")
if [ ${#real_pages[@]} -eq 0 ]; then
  for page in /usr/share/doc/python3.11/html/index.html /usr/share/doc/rust-doc/html/index.html; do
    [ -f "$page" ] && real_pages+=("$page")
  done
fi
source "$(dirname "$0")/timing.sh" "${1:-build}"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Peak resident size in MiB of one run of a command.
peak_mib() {
  /usr/bin/time -f %M "$@" > "$work/out" 2> "$work/time.txt" || true
  tail -n 1 "$work/time.txt" | awk '{ printf "%.1f", $1 / 1024 }'
}

# measure NAME FLOOR_COMMAND... -- ROOT_PAGE: prints the medians of the floor
# and of both checks and their ratios, and leaves the medians in $floor_ms,
# $full_ms and $extra_ms.
measure() {
  local name=$1
  shift
  local floor=()
  while [ "$1" != "--" ]; do floor+=("$1"); shift; done
  local page=$2
  : > "$work/floor" ; : > "$work/full" ; : > "$work/extra"
  time_into "$work/out" "${floor[@]}" > /dev/null  # warm the page cache
  time_into "$work/out" "$cli" --no-unused --fragments --orphans "$page" > /dev/null
  for _ in $(seq "$rounds"); do
    time_into "$work/out" "${floor[@]}" >> "$work/floor"
    time_into "$work/out" "$cli" --no-unused "$page" >> "$work/full"
    time_into "$work/out" "$cli" --no-unused --fragments --orphans "$page" >> "$work/extra"
  done
  floor_ms=$(median < "$work/floor")
  full_ms=$(median < "$work/full")
  extra_ms=$(median < "$work/extra")
  awk -v n="$name" -v f="$floor_ms" -v u="$full_ms" -v x="$extra_ms" 'BEGIN {
    printf "%-40s floor %8.1f ms   full %8.1f ms %5.2fx   --fragments --orphans %8.1f ms %5.2fx\n",
      n, f, u, u / f, x, x / f }'
}

grep_floor=(grep -rc --include='*.htm*' href)

echo "medians of $rounds rounds on $(nproc) cores ($(taskset -pc $$ | sed 's/.*: //') allowed)," \
  "load average $(cut -d' ' -f1-3 /proc/loadavg)"

declare -A options=(
  [10k]=""
  [100k]="--pages 90000 --files 100000 --dirs 2000 --orphan-files 1000 --orphan-dirs 100"
  [1m]="--pages 900000 --files 1000000 --dirs 20000 --orphan-files 10000 --orphan-dirs 1000"
)
declare -A names=(
  [10k]="generated 10,000 files (9,900 linked)"
  [100k]="generated 100,000 files (99,000 linked)"
  [1m]="generated 1,000,000 files (990,000 linked)"
)
previous=""
for size in ${VS_FLOOR_SIZES:-10k 100k 1m}; do
  site=$work/site$size
  # shellcheck disable=SC2086 # the options are words
  "$make_site" ${options[$size]} "$site" > /dev/null
  measure "${names[$size]}" "${grep_floor[@]}" "$site" -- "$site/index.html"
  printf '%-40s full %s MiB   --fragments --orphans %s MiB\n' "  peak RSS" \
    "$(peak_mib "$cli" --no-unused "$site/index.html")" \
    "$(peak_mib "$cli" --no-unused --fragments --orphans "$site/index.html")"
  if [ -n "$previous" ]; then
    awk -v p="$previous" -v f="$floor_ms" -v u="$full_ms" -v x="$extra_ms" 'BEGIN {
      split(p, a, " ")
      printf "%-40s grep %5.2fx   full %5.2fx   --fragments --orphans %5.2fx\n",
        "  growth over the last size (10x files)", f / a[1], u / a[2], x / a[3] }'
  fi
  previous="$floor_ms $full_ms $extra_ms"
  rm -rf "$site"
done

for page in "${real_pages[@]}"; do
  measure "real site $(basename "$(dirname "$(dirname "$page")")")" \
    "${grep_floor[@]}" "$(dirname "$page")" -- "$page"
done

# One line of 50 MB, a link every 40 bytes to one of 100 images beside it, so
# that the figure is that of reading the line and resolving its links, not of
# writing a report line per link; the page and its images are the inventory.
mkdir -p "$work/line/img"
(cd "$work/line/img" && seq -f 'i%03g.gif' 0 99 | xargs touch)
awk 'BEGIN { for (i = 0; i < 1310720; ++i) printf "<a href=\"img/i%03d.gif\">x</a>%12s", i % 100, "" }' \
  > "$work/line/index.html"
measure "one 50 MB line" md5sum "$work/line/index.html" -- "$work/line/index.html"
printf '%-40s full %s MiB\n' "  peak RSS" "$(peak_mib "$cli" --no-unused "$work/line/index.html")"
