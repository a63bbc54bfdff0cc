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
  [debian-faq]=/usr/share/doc/debian/FAQ/index.html
  [libstdc++-12-doc]=/usr/share/doc/gcc-12-base/libstdc++/index.html
  [python-scipy-doc]=/usr/share/doc/python-scipy-doc/html/index.html
  [xfig-doc]=/usr/share/doc/xfig/html/index.html
  [exim4-doc-html]=/usr/share/doc/exim4-doc-html/spec_html/index.html
  [maxima-doc]=/usr/share/doc/maxima-doc/html/maxima.html
  [sphinx-doc]=/usr/share/doc/sphinx-doc/html/index.html
)
ORDER=(apache2-doc debian-handbook debian-faq openjdk-17-doc libstdc++-12-doc libgtk-4-doc
       python-scipy-doc xfig-doc exim4-doc-html maxima-doc vim-doc libdeal.ii-doc
       python3.11-doc sqlite3-doc postgresql-doc-15 cmake-doc rust-doc sphinx-doc)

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
  # "PATH:LINE:COLUMN: LEVEL: message": the class is the message's form (a
  # suggestion may follow the message); a form not known here is "other".
  sed -E 's/^.*: (error|warning|note): //' "$out/$name.lines" |
    sed -E "s/^Broken link '.*' in a page no link reaches: .*/orphan-broken-link/;
            t
            s/^Broken link '.*': .* does not exist.*/broken-link/;
            s/^The fragment of '.*' names no anchor.*/missing-fragment/;
            s/^Link '.*' leads outside the site, to .*/outside/;
            s/^Malformed URL '.*/bad-url/;
            s/^Link written as a local file URL: .*/file-url/;
            s/^No link uses the directory .*/unused-directory/;
            s/^No link uses .*/unused-file/;
            s/^Could not read .*/unreadable/;
            s/^The base '.*/base/;
            s/^The sitemap lists .*/sitemap-missing/;
            t
            s/.*/other/" |
    sort | uniq -c | awk -v n="$name" '{ printf "%s %s %d\n", n, $2, $1 }'
done
