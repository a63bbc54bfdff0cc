#!/usr/bin/env bash
# The steps of the GitHub Action (action.yml), kept here so that they can be
# run and tested outside GitHub (tests/action/action_test.sh):
#   action.sh install   puts vestrel-check on the job's PATH: the portable
#                       binary of the release, or, when the action runs from a
#                       checkout of this repository, one built by release.sh
#   action.sh check     checks the site once, in every format asked for, and
#                       sets the step's outputs
# Inputs come as INPUT_* variables, as action.yml passes them; GitHub's own
# (GITHUB_OUTPUT, GITHUB_PATH, GITHUB_STEP_SUMMARY, RUNNER_TEMP, ...) as a
# runner sets them.
set -euo pipefail
action_dir="$(cd "$(dirname "$0")/.." && pwd)"

fail() {
  echo "::error title=vestrel-check::$*"
  exit 2
}

output() { echo "$1=$2" >>"$GITHUB_OUTPUT"; }

install_binary() {
  local version name bin_dir tarball
  version=$(sed -n 's/^project(Vestrel VERSION \([0-9.]*\).*/\1/p' "$action_dir/CMakeLists.txt")
  version=${INPUT_VERSION:-$version}
  name="vestrel-check-$version-x86_64-linux"
  bin_dir="$RUNNER_TEMP/$name"
  [ "$(uname -m)" = x86_64 ] || fail "the portable vestrel-check is built for x86_64 Linux, not $(uname -sm)"
  # uses: ./ in this repository's own workflows: the binary of this checkout.
  if [ -z "${INPUT_VERSION:-}${INPUT_RELEASE_URL:-}" ] && [ "$action_dir" = "$(cd "$GITHUB_WORKSPACE" && pwd)" ]; then
    # The build's dependencies, from the distribution's packages (Debian's names).
    bash "$action_dir/scripts/setup.sh" --cli
    tarball=$(VESTREL_RELEASE_DIR="$RUNNER_TEMP/vestrel-release" bash "$action_dir/scripts/release.sh")
  else
    tarball="$RUNNER_TEMP/$name.tar.gz"
    local url="${INPUT_RELEASE_URL:-https://github.com/${ACTION_REPOSITORY}/releases/download/v$version/$name.tar.gz}"
    curl --fail --silent --show-error --location --retry 3 --output "$tarball" "$url" ||
      fail "cannot download $url"
  fi
  tar -xzf "$tarball" -C "$RUNNER_TEMP"
  "$bin_dir/vestrel-check" --version >/dev/null ||
    fail "$bin_dir/vestrel-check does not start: it needs glibc 2.36 or later (Debian 12, Ubuntu 24.04)"
  echo "$bin_dir" >>"$GITHUB_PATH"
  output path "$bin_dir/vestrel-check"
}

check_site() {
  local site=${INPUT_SITE:?the input site names the site directory or its root page}
  local check=${VESTREL_CHECK:-vestrel-check}
  local extra=() status=0
  # The extra arguments, split at white space.
  read -r -a extra <<<"${INPUT_ARGS:-}"
  # One run writes every format asked for: the annotations on stdout, the
  # others to their files. JSON always: the counts come from it.
  local json="$RUNNER_TEMP/vestrel-report.json" markdown="$RUNNER_TEMP/vestrel-summary.md"
  local formats=(--format "json=$json") summary=0 summary_file="${GITHUB_STEP_SUMMARY:-}"
  if [ "${INPUT_SUMMARY:-true}" != true ]; then summary_file=""; fi
  if [ "${INPUT_ANNOTATIONS:-true}" = true ]; then
    # The annotations append the job summary themselves, grouped by target:
    # the findings past GitHub's ten annotations of a level are found there.
    formats+=(--format github)
  elif [ -n "$summary_file" ]; then
    summary=1
    formats+=(--format "markdown=$markdown" --max-bytes 1000000)
  fi
  if [ -n "${INPUT_SARIF_FILE:-}" ]; then formats+=(--format "sarif=$INPUT_SARIF_FILE"); fi
  if [ -n "${INPUT_HTML_FILE:-}" ]; then formats+=(--format "html=$INPUT_HTML_FILE"); fi
  GITHUB_STEP_SUMMARY="$summary_file" "$check" "${formats[@]}" "${extra[@]}" "$site" || status=$?
  output exit-status "$status"
  output report-json "$json"
  # A run that could not check the site writes no report.
  if [ -s "$json" ]; then
    python3 - "$json" "$GITHUB_OUTPUT" <<'EOF'
import json, sys
summary = json.load(open(sys.argv[1], encoding="utf-8"))["summary"]
names = {"brokenLinks": "broken-links", "missingFragments": "missing-fragments",
         "orphanBrokenLinks": "orphan-broken-links", "fileUrlWarnings": "file-url-warnings",
         "externalLinks": "external-links", "unconfirmedLinks": "unconfirmed-links",
         "unusedFiles": "unused-files", "unusedDirectories": "unused-directories",
         "pagesScanned": "pages-scanned"}
with open(sys.argv[2], "a", encoding="utf-8") as out:
    for key, name in names.items():
        out.write(f"{name}={summary.get(key, 0)}\n")
EOF
    if [ -n "${INPUT_SARIF_FILE:-}" ]; then output sarif-file "$INPUT_SARIF_FILE"; fi
    if [ -n "${INPUT_HTML_FILE:-}" ]; then output html-file "$INPUT_HTML_FILE"; fi
    # Appended to: what other steps put in the job summary stays.
    if [ "$summary" = 1 ] && [ -f "$markdown" ]; then cat "$markdown" >>"$GITHUB_STEP_SUMMARY"; fi
  fi
  if [ "$status" -eq 2 ]; then
    echo "::error title=vestrel-check::the check could not run as asked (exit status 2): see the message above"
    exit 2
  fi

  if [ "$status" -eq 3 ] && [ "${INPUT_FAIL_ON_EXTERNAL:-true}" != true ]; then
    echo "::warning title=vestrel-check::external links left unconfirmed (exit status 3); fail-on-external is false"
    exit 0
  fi
  exit "$status"
}

case "${1:-}" in
  install) install_binary ;;
  check) check_site ;;
  *)
    echo "usage: action.sh install|check" >&2
    exit 2
    ;;
esac
