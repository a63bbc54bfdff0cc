#!/usr/bin/env bash
# Checks real sites on disk (Debian's documentation packages, installed
# beforehand) and counts the findings of each class, so that two builds can
# be compared site by site.
#
#   real_sites.sh VESTREL_CHECK [SITE...] [-- OPTION...]
#
# A SITE is NAME=ROOT_PAGE (a page or a directory with an index page), or a
# NAME of the table below. Without SITE, every site of the table that is
# installed. The OPTIONs after "--" go to every run (--orphans, --root-dir /).
# For each site it writes one line per class of finding, "NAME CLASS COUNT",
# from the lines format, and keeps the lines under $OUT (default
# ./real-sites-out/NAME.lines) for a closer look.
set -euo pipefail
export LC_ALL=C

declare -A KNOWN=(
  [debian-handbook]=/usr/share/doc/debian-handbook/html/en-US/index.html
  [openjdk-17-doc]=/usr/share/doc/openjdk-17-doc/api/index.html
  [apache2-doc]=/usr/share/doc/apache2-doc/manual/index.html
  [libgtk-4-doc]=/usr/share/doc/libgtk-4-doc/gtk4/index.html
  [libdeal.ii-doc]=/usr/share/doc/libdeal.ii-doc/html/index.html
  [vim-doc]=/usr/share/doc/vim/html/index.html
  [python3.11-doc]=/usr/share/doc/python3.11/html/index.html
  [sqlite3-doc]=/usr/share/doc/sqlite3/index.html
  [postgresql-doc-15]=/usr/share/doc/postgresql-doc-15/html/index.html
  [cmake-doc]=/usr/share/doc/cmake-data/html/index.html
  [rust-doc]=/usr/share/doc/rust-doc/html/index.html
)
ORDER=(debian-handbook openjdk-17-doc apache2-doc libgtk-4-doc libdeal.ii-doc vim-doc
       python3.11-doc sqlite3-doc postgresql-doc-15 cmake-doc rust-doc)

[[ $# -ge 1 ]] || { echo "usage: $0 VESTREL_CHECK [SITE...] [-- OPTION...]" >&2; exit 2; }
check=$1
shift
sites=()
while [[ $# -gt 0 && $1 != -- ]]; do sites+=("$1"); shift; done
[[ ${1-} == -- ]] && shift
options=("$@")
[[ ${#sites[@]} -gt 0 ]] || sites=("${ORDER[@]}")
out=${OUT:-real-sites-out}
mkdir -p "$out"

for site in "${sites[@]}"; do
  name=${site%%=*}
  if [[ $site == *=* ]]; then root=${site#*=}; else root=${KNOWN[$name]-}; fi
  if [[ -z $root || ! -e $root ]]; then
    echo "$name not-installed 0"
    continue
  fi
  status=0
  "$check" --quiet --format lines --lang en --color never "${options[@]}" "$root" \
    >"$out/$name.lines" 2>"$out/$name.err" || status=$?
  echo "$name exit $status"
  # "PATH:LINE:COLUMN: LEVEL: message": the class is the message's form.
  sed -E 's/^.*: (error|warning|note): //' "$out/$name.lines" |
    sed -E "s/^Broken link '.*': .* does not exist$/broken-link/;
            s/^Broken link '.*' in a page no link reaches: .*/orphan-broken-link/;
            s/^The fragment of '.*' names no anchor.*/missing-fragment/;
            s/^Link '.*' leads outside the site, to .*/outside/;
            s/^Malformed URL '.*'$/bad-url/;
            s/^Link written as a local file URL: .*/file-url/;
            s/^No link uses the directory .*/unused-directory/;
            s/^No link uses .*/unused-file/;
            s/^Could not read .*/unreadable/" |
    sort | uniq -c | awk -v n="$name" '{ printf "%s %s %d\n", n, $2, $1 }'
done
