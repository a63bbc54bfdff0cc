#!/usr/bin/env bash
# Writes the bundled sample site's report in every format into docs/samples/
# (or checks that the files there are current, with --check), so that a reader
# sees each format as its consumer gets it. The site is checked as a CI
# pipeline checks a built site: from a checkout whose site/ directory holds it,
# with --fragments --orphans --list-external; the checkout's path is then
# written /srv/www/example/, whatever machine ran it.
#
#   sample-reports.sh [--check] VESTREL_CHECK
set -euo pipefail
export LC_ALL=C

check=0
if [[ ${1:-} == --check ]]; then
  check=1
  shift
fi
(($# == 1)) || { echo "usage: $0 [--check] VESTREL_CHECK" >&2; exit 2; }
program=$(realpath "$1")
here=$(cd "$(dirname "$0")/.." && pwd)
samples=$here/docs/samples

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -R "$here/examples/site" "$work/site"
mkdir "$work/out"
# Each report: its file, then the options that choose it.
reports=(
  "report.txt --format text --lang en"
  "report.ja.txt --format text --lang ja"
  "report.json --format json"
  "report.sarif --format sarif"
  "report.xml --format junit"
  "report-github.txt --format github"
  "report.md --format markdown"
  "report.html --format html"
  "report-lines.txt --format lines --lang en"
)
for report in "${reports[@]}"; do
  read -r -a words <<<"$report"
  name=${words[0]}
  status=0
  (cd "$work" && GITHUB_STEP_SUMMARY="" "$program" "${words[@]:1}" --fragments --orphans \
    --list-external site/ >"out/$name" 2>/dev/null) || status=$?
  # The sample holds every kind of finding on purpose: broken links, exit 1.
  ((status == 1)) || { echo "$0: ${words[*]:1} ended with $status, not 1" >&2; exit 1; }
  sed -i "s|$work/|/srv/www/example/|g" "$work/out/$name"
done

if ((check)); then
  diff -ru "$samples" "$work/out" && echo "sample-reports: docs/samples is current"
  exit
fi
rm -rf "$samples"
cp -R "$work/out" "$samples"
echo "sample-reports: wrote $samples"
