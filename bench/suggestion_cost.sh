#!/usr/bin/env bash
# What the suggestions cost a check: the generated 9,000-page site with 2.7%
# of its links broken (about 4,000 broken links), checked in the full reading
# with fragments, without and with the suggestions (bench/suggest_once). Each
# round times both, the first of the pair alternating, so that a drifting load
# weighs on both sides alike; the figures are the medians of the times and of
# the rounds' ratios. Target: on/off < 1.10.
#
# usage: bench/suggestion_cost.sh [BUILD_DIR] [ROUNDS]
set -euo pipefail

rounds=${2:-11}
source "$(dirname "$0")/timing.sh" "${1:-build}"
once=$build/bench/suggest_once

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$make_site" --broken 0.027 "$work/site" > /dev/null
root_page=$work/site/index.html

run() { time_ms "$once" "$root_page" "$1"; }

"$once" "$root_page" on 2>&1 >/dev/null | sed 's/^/with suggestions: /' || true
echo "$rounds rounds on $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg)"
: > "$work/off.ms"
: > "$work/on.ms"
for round in $(seq "$rounds"); do
  if ((round % 2)); then
    run off >> "$work/off.ms"
    run on >> "$work/on.ms"
  else
    run on >> "$work/on.ms"
    run off >> "$work/off.ms"
  fi
done
python3 - "$work/off.ms" "$work/on.ms" <<'PY'
import statistics, sys
off = [float(x) for x in open(sys.argv[1])]
on = [float(x) for x in open(sys.argv[2])]
print(f"without: median {statistics.median(off):.1f} ms; with: median {statistics.median(on):.1f} ms;"
      f" ratio of rounds: median {statistics.median(b / a for a, b in zip(off, on)):.3f}")
PY
