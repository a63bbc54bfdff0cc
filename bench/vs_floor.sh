#!/usr/bin/env bash
# The check of a site against the cost of reading the same bytes, measured
# side by side in one run: each round times the floor and then vestrel-check
# in both readings, in turn, so that a drifting load weighs on every side
# alike; each figure is the median of its rounds, each ratio one of medians.
#
#   site                                    floor                targets
#   generated 9,000 pages / 10,000 files    grep -rc href        <= 1.5x
#   generated 100,000 files, 2,100 dirs     grep -rc href        <= 2x, peak RSS <= 256 MiB,
#                                                                <= 12x the 10,000-file check
#   a real documentation site (optional)    grep -rc href        <= 3x
#   one 50 MB page, a link every 40 bytes   md5sum of the page   <= 3x
#
# The sites are generated once into a temporary directory (about 850 MB) and
# read once before timing, so every side reads from the page cache.
#
# usage: bench/vs_floor.sh [BUILD_DIR] [ROUNDS] [REAL_ROOT_PAGE]
#   BUILD_DIR       a Release build (default build)
#   ROUNDS          rounds per site (default 7)
#   REAL_ROOT_PAGE  the root page of a real site (default: Debian's sphinx-doc
#                   manual, /usr/share/doc/sphinx-doc/html/index.html, when
#                   that package is installed)
set -euo pipefail

rounds=${2:-7}
real_page=${3:-/usr/share/doc/sphinx-doc/html/index.html}
source "$(dirname "$0")/timing.sh" "${1:-build}"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Peak resident size in MiB of one run of a command.
peak_mib() {
  /usr/bin/time -f %M "$@" > /dev/null 2> "$work/time.txt" || true
  awk '{ k = $1 } END { printf "%.1f", k / 1024 }' "$work/time.txt"
}

# measure NAME FLOOR_COMMAND... -- ROOT_PAGE: prints the medians of the floor
# and of both readings, their ratios, and leaves the medians in $floor_ms,
# $classic_ms and $full_ms.
measure() {
  local name=$1
  shift
  local floor=()
  while [ "$1" != "--" ]; do floor+=("$1"); shift; done
  local page=$2
  : > "$work/floor" ; : > "$work/classic" ; : > "$work/full"
  time_ms "${floor[@]}" > /dev/null  # warm the page cache
  time_ms "$cli" --no-unused "$page" > /dev/null
  for _ in $(seq "$rounds"); do
    time_ms "${floor[@]}" >> "$work/floor"
    time_ms "$cli" --no-unused --scan classic "$page" >> "$work/classic"
    time_ms "$cli" --no-unused --scan full "$page" >> "$work/full"
  done
  floor_ms=$(median < "$work/floor")
  classic_ms=$(median < "$work/classic")
  full_ms=$(median < "$work/full")
  awk -v n="$name" -v f="$floor_ms" -v c="$classic_ms" -v u="$full_ms" 'BEGIN {
    printf "%-34s floor %8.1f ms   classic %8.1f ms %5.2fx   full %8.1f ms %5.2fx\n",
      n, f, c, c / f, u, u / f }'
}

echo "medians of $rounds rounds on $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg)"

"$make_site" "$work/site10k" > /dev/null
measure "generated 10,000 files (<= 1.5x)" grep -rc href "$work/site10k" -- "$work/site10k/index.html"
small_classic=$classic_ms small_full=$full_ms
rm -rf "$work/site10k"

"$make_site" --pages 90000 --files 100000 --dirs 2000 --orphan-files 1000 --orphan-dirs 100 \
  "$work/site100k" > /dev/null
measure "generated 100,000 files (<= 2x)" grep -rc href "$work/site100k" -- "$work/site100k/index.html"
awk -v sc="$small_classic" -v sf="$small_full" -v c="$classic_ms" -v u="$full_ms" 'BEGIN {
  printf "%-34s classic %5.2fx   full %5.2fx\n", "  100,000 / 10,000 files (<= 12x)", c / sc, u / sf }'
printf '%-34s classic %s MiB   full %s MiB\n' "  peak RSS (<= 256 MiB)" \
  "$(peak_mib "$cli" --no-unused --scan classic "$work/site100k/index.html")" \
  "$(peak_mib "$cli" --no-unused --scan full "$work/site100k/index.html")"
rm -rf "$work/site100k"

if [ -f "$real_page" ]; then
  measure "real site $(basename "$(dirname "$real_page")") (<= 3x)" \
    grep -rc href "$(dirname "$real_page")" -- "$real_page"
else
  echo "no real site: $real_page is missing (apt-get install sphinx-doc, or name one)"
fi

# One line of 50 MB, a link every 40 bytes to one of 100 images beside it, so
# that the figure is that of reading the line and resolving its links, not of
# writing a report line per link; the page and its images are the inventory.
mkdir -p "$work/line/img"
(cd "$work/line/img" && seq -f 'i%03g.gif' 0 99 | xargs touch)
awk 'BEGIN { for (i = 0; i < 1310720; ++i) printf "<a href=\"img/i%03d.gif\">x</a>%12s", i % 100, "" }' \
  > "$work/line/index.html"
measure "one 50 MB line (<= 3x)" md5sum "$work/line/index.html" -- "$work/line/index.html"
