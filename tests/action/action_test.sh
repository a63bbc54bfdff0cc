#!/usr/bin/env bash
# The GitHub Action's steps (scripts/action.sh) run as a runner runs them: in
# a fresh workspace, with the variables a runner sets and the inputs as
# action.yml passes them. No network: the release is a file:// URL to a
# tarball of the build's own vestrel-check.
#   action_test.sh VESTREL_CHECK
set -euo pipefail
check=$(realpath "$1")
repo=$(cd "$(dirname "$0")/../.." && pwd)
action="$repo/scripts/action.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# A fresh runner: workspace, temporary directory and the files of its commands.
new_runner() {
  rm -rf "$work/runner"
  mkdir -p "$work/runner/workspace" "$work/runner/temp"
  export GITHUB_WORKSPACE="$work/runner/workspace" RUNNER_TEMP="$work/runner/temp"
  export GITHUB_OUTPUT="$work/runner/output" GITHUB_PATH="$work/runner/path"
  export GITHUB_STEP_SUMMARY="$work/runner/summary" GITHUB_ACTION_PATH="$repo"
  export ACTION_REPOSITORY=vestrel/vestrel
  : >"$GITHUB_OUTPUT"
  : >"$GITHUB_PATH"
  : >"$GITHUB_STEP_SUMMARY"
  cp -a "$repo/examples/site" "$GITHUB_WORKSPACE/public"
  unset INPUT_VERSION INPUT_RELEASE_URL INPUT_ARGS INPUT_ANNOTATIONS INPUT_SARIF_FILE INPUT_HTML_FILE \
    INPUT_SUMMARY INPUT_FAIL_ON_EXTERNAL VESTREL_CHECK
  export INPUT_SITE=public
}

# The value of an output the step set.
output_of() { sed -n "s/^$1=//p" "$GITHUB_OUTPUT" | tail -n 1; }

expect_output() {
  local name=$1 want=$2 got
  got=$(output_of "$name")
  [ "$got" = "$want" ] || fail "$case_name: output $name is '$got', not '$want'"
}

# run_step STEP: the step's exit status in $status, its stdout in $work/stdout.
run_step() {
  status=0
  (cd "$GITHUB_WORKSPACE" && bash "$action" "$1") >"$work/stdout" 2>"$work/stderr" || status=$?
}

expect_status() {
  [ "$status" -eq "$1" ] || fail "$case_name: exit status $status, not $1; stderr: $(cat "$work/stderr")"
}

version=$("$check" --version | cut -d' ' -f2)
name="vestrel-check-$version-x86_64-linux"
mkdir -p "$work/release/$name"
cp "$check" "$work/release/$name/vestrel-check"
tar -czf "$work/release/$name.tar.gz" -C "$work/release" "$name"

case_name="install from the release"
new_runner
export INPUT_RELEASE_URL="file://$work/release/$name.tar.gz"
run_step install
expect_status 0
expect_output path "$RUNNER_TEMP/$name/vestrel-check"
[ "$(cat "$GITHUB_PATH")" = "$RUNNER_TEMP/$name" ] || fail "$case_name: GITHUB_PATH holds '$(cat "$GITHUB_PATH")'"

case_name="install from a release that is not there"
new_runner
export INPUT_RELEASE_URL="file://$work/release/none.tar.gz"
run_step install
expect_status 2
grep -q '^::error ' "$work/stdout" || fail "$case_name: no error annotation"
[ ! -s "$GITHUB_PATH" ] || fail "$case_name: GITHUB_PATH was set"

case_name="the sample site, every format"
new_runner
export VESTREL_CHECK="$check" INPUT_SARIF_FILE=links.sarif INPUT_HTML_FILE=links.html INPUT_ARGS="--fragments  --orphans"
run_step check
expect_status 1
expect_output exit-status 1
expect_output pages-scanned 16
expect_output broken-links 8
expect_output unused-files 5
expect_output missing-fragments "$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["summary"]["missingFragments"])' "$RUNNER_TEMP/vestrel-report.json")"
grep -q '^::error file=' "$work/stdout" || fail "$case_name: no annotations on stdout"
grep -q "^## vestrel-check " "$GITHUB_STEP_SUMMARY" || fail "$case_name: no job summary"
python3 -c 'import json,sys; assert json.load(open(sys.argv[1]))["version"] == "2.1.0"' \
  "$GITHUB_WORKSPACE/links.sarif" || fail "$case_name: links.sarif is not SARIF 2.1.0"
grep -q '<html' "$GITHUB_WORKSPACE/links.html" || fail "$case_name: no HTML report"
# The same report the command gives, with the extra arguments as separate words.
(cd "$GITHUB_WORKSPACE" && "$check" --format json --fragments --orphans public >"$work/own.json" 2>/dev/null) ||
  true
cmp -s "$work/own.json" "$RUNNER_TEMP/vestrel-report.json" || fail "$case_name: the JSON report differs from vestrel-check's own"

case_name="annotations and summary off"
new_runner
export VESTREL_CHECK="$check" INPUT_ANNOTATIONS=false INPUT_SUMMARY=false
run_step check
expect_status 1
grep -q '^::' "$work/stdout" && fail "$case_name: annotations written"
[ ! -s "$GITHUB_STEP_SUMMARY" ] || fail "$case_name: a job summary written"

case_name="a clean site"
new_runner
export VESTREL_CHECK="$check" INPUT_SITE=clean
mkdir "$GITHUB_WORKSPACE/clean"
echo '<p><a href="index.html">home</a>' >"$GITHUB_WORKSPACE/clean/index.html"
run_step check
expect_status 0
expect_output exit-status 0
expect_output broken-links 0
grep -q '^::error' "$work/stdout" && fail "$case_name: an error annotation"

case_name="no such site"
new_runner
export VESTREL_CHECK="$check" INPUT_SITE=missing INPUT_SARIF_FILE=links.sarif
run_step check
expect_status 2
expect_output exit-status 2
grep -q '^::error ' "$work/stdout" || fail "$case_name: no error annotation"
[ ! -e "$GITHUB_WORKSPACE/links.sarif" ] || fail "$case_name: a SARIF file written"

# Exit status 3 (external links unconfirmed, nothing else) from a stand-in
# that also records its arguments: the real one would need a network.
cat >"$work/stand-in" <<EOF
#!/usr/bin/env bash
echo "\$*" >>"$work/calls"
for arg; do case "\$arg" in json=*) echo '{"summary": {"unconfirmedLinks": 2}}' >"\${arg#json=}" ;; esac; done
exit 3
EOF
chmod +x "$work/stand-in"
for fail_on_external in true false; do
  case_name="unconfirmed external links, fail-on-external $fail_on_external"
  new_runner
  rm -f "$work/calls"
  export VESTREL_CHECK="$work/stand-in" INPUT_ARGS=--verify INPUT_FAIL_ON_EXTERNAL=$fail_on_external
  run_step check
  if [ "$fail_on_external" = true ]; then expect_status 3; else expect_status 0; fi
  expect_output exit-status 3
  expect_output unconfirmed-links 2
  # One run writes every format, so that each link is asked once.
  [ "$(wc -l <"$work/calls")" -eq 1 ] && grep -q -- " --format github .*--verify public$" "$work/calls" ||
    fail "$case_name: not one run with every format: $(cat "$work/calls")"
done

[ "$failures" -eq 0 ] || exit 1
echo "action_test.sh: every step checked"
