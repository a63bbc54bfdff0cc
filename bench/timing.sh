# The pieces the benchmark scripts share; sourced, not run. Sets make_site
# and cli to the tools of the build directory $1, and stops when either is
# missing.
build=${1:-build}
make_site=$build/bench/make_site
cli=$build/src/cli/vestrel-check
for tool in "$make_site" "$cli"; do
  [ -x "$tool" ] || { echo "missing $tool: build $build first" >&2; exit 2; }
done

# Wall time in ms of one run of a command, by the shell's own clock, its
# output to /dev/null. Exit status 1 (broken links found) is expected of the
# check.
time_ms() { time_into /dev/null "$@"; }

# time_into FILE COMMAND...: time_ms with the output written to FILE. Some
# programs notice /dev/null: GNU grep then stops at each file's first match.
time_into() {
  local out=$1 start status=0
  shift
  start=$EPOCHREALTIME
  "$@" > "$out" 2>&1 || status=$?
  local end=$EPOCHREALTIME
  [ "$status" -le 1 ] || { echo "$* failed ($status)" >&2; exit 2; }
  awk -v s="$start" -v e="$end" 'BEGIN { printf "%.1f\n", (e - s) * 1000 }'
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
