#!/usr/bin/env bash
# The verification's overall bound against slowloris servers: a site of LINKS
# links (default 100) to servers on 127.0.0.1 that each send a header line
# every 5 s and never end the header, checked with
# `vestrel-check --verify --verify-timeout LIMIT` (default 60s; the other
# verification settings are the defaults: 2 requests at once to the one
# host). Prints the wall time, the exit status (3 expected: every link
# unconfirmed) and how many links each reason covers.
#
# usage: bench/slowloris.sh [BUILD_DIR] [LINKS] [LIMIT]
set -euo pipefail

build=${1:-build}
links=${2:-100}
limit=${3:-60s}
cli=$build/src/cli/vestrel-check
site_tool=$build/bench/slowloris_site
for tool in "$cli" "$site_tool"; do
  [ -x "$tool" ] || { echo "missing $tool: build $build first" >&2; exit 2; }
done

work=$(mktemp -d)
server=
trap '[ -n "$server" ] && kill "$server"; rm -rf "$work"' EXIT
"$site_tool" "$work/site" "$links" &
server=$!
while [ ! -e "$work/site/index.html" ]; do sleep 0.1; done

command=("$cli" --no-unused --verify --reasons --verify-timeout "$limit" "$work/site/index.html")
echo "${command[*]}"
start=$EPOCHREALTIME
status=0
"${command[@]}" > "$work/report" 2> "$work/errors" || status=$?
end=$EPOCHREALTIME
awk -v s="$start" -v e="$end" 'BEGIN { printf "wall time: %.1f s\n", e - s }'
echo "exit status: $status"
grep -a $'\t不明\t' "$work/report" | cut -f5 | sort | uniq -c
grep -a -- '--verify-timeout' "$work/errors" || true
