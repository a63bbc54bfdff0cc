#!/usr/bin/env bash
# Golden reports of vestrel-check. The bundled sample site, generated sites of
# several shapes, every page of the scan_page fuzz corpus (each as a site of
# its own), the inventory limits and a few root pages the command refuses are
# checked with several option sets; stdout, stderr and the exit status of
# every run are compared byte for byte with the files under expected/.
#
#   golden.sh [--update] VESTREL_CHECK MAKE_SITE
#
#   --update  write expected/ afresh from the given programs instead of
#             comparing
#
# On a difference the script prints a unified diff of the first mismatching
# files, lists them all, copies this run's outputs to ./golden-actual/ and
# exits with status 1.
set -euo pipefail
export LC_ALL=C

usage() {
  echo "usage: $0 [--update] VESTREL_CHECK MAKE_SITE" >&2
  exit 2
}

update=0
programs=()
for arg in "$@"; do
  case $arg in
    --update) update=1 ;;
    -*) usage ;;
    *) programs+=("$arg") ;;
  esac
done
((${#programs[@]} == 2)) || usage
check=$(realpath "${programs[0]}")
make_site=$(realpath "${programs[1]}")
for program in "$check" "$make_site"; do
  [[ -x $program ]] || { echo "$0: $program is not an executable" >&2; exit 2; }
done

here=$(cd "$(dirname "$0")" && pwd)
source_root=$(cd "$here/../.." && pwd)
expected=$here/expected
corpus=$source_root/fuzz/corpus/scan_page

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
actual=$scratch/actual
mkdir -p "$actual"

# The sites are written under /tmp itself, not $TMPDIR: the report pads page
# paths shorter than 40 bytes to that width, and a link that climbs above the
# site resolves against the site's real ancestors, so the site's absolute path
# must have the same length and depth on every machine. mktemp's random part
# is written back as XXXXXX in the recorded outputs.
work_template=/tmp/vestrel.XXXXXX
work=""
work_pattern=""
site=""

# Sets up a work directory of this worker's own; its site is $work/site.
start_work() {
  work=$(mktemp -d "$work_template")
  trap 'rm -rf "$work"' EXIT
  work_pattern=$(printf '%s' "$work" | sed 's/[][\.*^$|]/\\&/g')
  site=$work/site
  cd "$work"
}

# Copies stdin to stdout with the work directory written as the template.
# sed runs in the C locale, so every other byte passes through as it is.
mask() { sed "s|$work_pattern|$work_template|g"; }

site_id=""

# Starts the site SITE_ID afresh; its outputs go to expected/SITE_ID/.
new_site() {
  site_id=$1
  rm -rf "$site"
  mkdir -p "$site" "$actual/$site_id"
}

# The language of the runs: the Japanese report of the desktop program, asked
# for by --lang so that no run depends on the machine's locale. The recorded
# command leaves out this "--lang ja"; a run in another language shows its
# --lang.
language=ja

# record NAME ARG...: runs vestrel-check with ARG... and records the command,
# its exit status, stdout and stderr as $site_id/NAME.txt. Each output gets a
# header with its byte count, and a note when it does not end with a line end,
# so that a lost final line end shows in a diff. The headers and both outputs
# go through one sed, which ends an output's last line before the next
# header; the mask keeps every length, so the counts are taken from the raw
# outputs.
record() {
  local name=$1
  shift
  local out=$work/run.out err=$work/run.err status=0
  "$check" --lang "$language" "$@" </dev/null >"$out" 2>"$err" || status=$?
  local sizes out_last err_last
  mapfile -t sizes < <(stat -c %s "$out" "$err")
  # Command substitution drops a final line end (and warns about NUL bytes).
  { out_last=$(tail -c 1 "$out") && err_last=$(tail -c 1 "$err"); } 2>/dev/null
  local command="vestrel-check"
  [[ $language == ja ]] || command+=" --lang $language"
  local arg
  for arg in "$@"; do command+=" ${arg//"$work"/$work_template}"; done
  printf '$ %s\n# exit status: %d\n# stdout: %d bytes\n' "$command" "$status" "${sizes[0]}" \
    >"$work/head.1"
  {
    if [[ -n $out_last ]]; then printf '# (stdout ends without a line end)\n'; fi
    printf '# stderr: %d bytes\n' "${sizes[1]}"
  } >"$work/head.2"
  if [[ -n $err_last ]]; then
    printf '# (stderr ends without a line end)\n' >"$work/head.3"
  else
    : >"$work/head.3"
  fi
  sed "s|$work_pattern|$work_template|g" "$work/head.1" "$out" "$work/head.2" "$err" \
    "$work/head.3" >"$actual/$site_id/$name.txt"
}

# check_site ROOT_DIR: the option sets every site is checked with. ROOT_DIR is
# the site subdirectory given to --root-dir, so that root-relative links
# resolve somewhere other than the root page's directory.
check_site() {
  local root_dir=$1 page=$site/index.html
  record default --color never --scan classic "$page"
  record external --color never --scan classic --external "$page"
  record no-unused-external --color never --scan classic --no-unused --external "$page"
  record root-dir --color never --scan classic --root-dir "$site/$root_dir" "$page"
  # Without --verify no external link is confirmed, so both listings show
  # every one; --color always colours the report's red lines.
  record listings --color always --scan classic --external --list-external --list-unconfirmed "$page"
  # The full reading, with the checks only it has.
  record full --color never --scan full --external --fragments --orphans "$page"
}

# --- The bundled sample site: every kind of finding, Shift-JIS names. ---
sample_site() {
  new_site sample
  cp -R "$source_root/examples/site/." "$site/"
  check_site products
  # The English report: the same layout, English headings, lines from 1.
  # Compiler-style lines, in both languages, paths relative to the working
  # directory.
  record lines --color never --scan full --fragments --orphans --format lines "$site/index.html"
  language=en
  record english-lines --color never --scan full --fragments --orphans --format lines \
    "$site/index.html"
  record english-classic --color never --scan classic "$site/index.html"
  record english-full --color never --scan full --external --fragments --orphans \
    "$site/index.html"
  language=ja
}

# --- Generated sites. The generator is deterministic, so the same options
# give the same site on every machine. site.txt records the generator's
# manifest and a digest of the files it wrote, so that a difference there
# points at the generator rather than the checker. ---
generated_site() {
  local shape=$1
  shift
  new_site "generated-$shape"
  rmdir "$site"
  {
    printf '$ make_site %s %s\n' "$*" "$work_template/site"
    "$make_site" "$@" "$site" | mask
    printf 'digest='
    (cd "$site" && find . -type f -print0 | sort -z | xargs -0 sha256sum) | sha256sum |
      cut -d' ' -f1
  } >"$actual/$site_id/site.txt"
  check_site d1
}

generated_sites() {
  local common=(--pages 300 --files 450 --dirs 12 --depth 3 --orphan-files 10 --orphan-dirs 3
    --links 8 --page-bytes 1200)
  # LF line ends only.
  generated_site lf --seed 101 "${common[@]}" --broken 0.03 --external 0.02 --crlf 0 --minified 0
  # CR LF line ends only.
  generated_site crlf --seed 102 "${common[@]}" --broken 0.03 --external 0.02 --crlf 1 \
    --minified 0
  # Every page written as one line: every link on line 0.
  generated_site minified --seed 103 "${common[@]}" --broken 0.03 --external 0.02 --crlf 0 \
    --minified 1
  # A deep tree: long relative paths up and down, root-relative links far down.
  generated_site deep --seed 104 --pages 300 --files 450 --dirs 80 --depth 14 --orphan-files 12 \
    --orphan-dirs 6 --links 6 --page-bytes 800 --broken 0.03 --external 0.02 --crlf 0.5 \
    --minified 0.1
  # Many broken and external links, missing pages among them, which are queued.
  generated_site broken --seed 105 --pages 150 --files 220 --dirs 8 --depth 2 --orphan-files 6 \
    --orphan-dirs 2 --links 10 --page-bytes 600 --broken 0.2 --external 0.15 --crlf 0.5 \
    --minified 0.2
  # Many orphan files and directories for the unused listings, a mix of line ends.
  generated_site orphans --seed 106 --pages 120 --files 400 --dirs 20 --depth 4 \
    --orphan-files 150 --orphan-dirs 30 --links 5 --page-bytes 1000 --broken 0.02 \
    --external 0.02 --crlf 0.5 --minified 0.3
}

# --- Each page of the scan_page corpus as a page of the fuzz target's fixed
# site (names in Shift-JIS with a 0x5C byte, in UTF-8 and with a space), once
# as the root page itself and once as sub/p.html, the page the fuzz target
# scans it as, reached from a root page that links only to it. ---
fixed_site() {
  local sjis_dir sjis_page utf8_page
  sjis_dir=$(printf '\x83\x5c')   # ソ in Shift-JIS
  sjis_page=$(printf '\x95\x5c')  # 表 in Shift-JIS
  utf8_page=$(printf '\xe8\xa1\xa8')
  mkdir -p "$site/img" "$site/sub/deep" "$site/cgi-bin" "$site/$sjis_dir"
  local file
  for file in a.html b.htm c.shtml "my page.html" "$sjis_page.html" "$utf8_page.html" img/a.gif \
    img/bg.jpg cgi-bin/test.cgi "$sjis_dir/s.html" sub/p.html sub/x.html sub/deep/q.html; do
    : >"$site/$file"
  done
}

corpus_sites() {
  local page stem
  for page in "$corpus"/*; do
    stem=$(basename "$page")
    stem=${stem%.*}
    new_site "corpus-root-$stem"
    fixed_site
    cp "$page" "$site/index.html"
    check_site sub

    new_site "corpus-sub-$stem"
    fixed_site
    printf '<a href="sub/p.html">p</a>\n' >"$site/index.html"
    cp "$page" "$site/sub/p.html"
    check_site sub
  done
}

# --- Root pages and site roots the command refuses or takes, and the
# inventory limits. ---
refused_sites() {
  new_site root-pages
  printf '<a href="a.html">a</a>\n<img src="/site/a.html"> <img src="/up.gif">\n' \
    >"$site/index.html"
  printf '<a href="index.html">back</a>\n' >"$site/a.html"
  local copy
  for copy in UPPER.HTM page.shtml page.xhtml page.html.bak; do
    cp "$site/index.html" "$site/$copy"
  done
  : >"$site/notes.txt"
  mkdir "$site/dir.html"
  record no-such-file --color never --scan classic "$site/none.html"
  record directory --color never --scan classic "$site/dir.html"
  record text-file --color never --scan classic "$site/notes.txt"
  record xhtml --color never --scan classic "$site/page.xhtml"
  record backup-name --color never --scan classic "$site/page.html.bak"
  record upper-case-htm --color never --scan classic "$site/UPPER.HTM"
  record shtml --color never --scan classic "$site/page.shtml"
  record no-such-root-dir --color never --scan classic --root-dir "$site/nowhere" "$site/index.html"
  record root-dir-is-file --color never --scan classic --root-dir "$site/a.html" "$site/index.html"
  # Root-relative links resolved from above the inventoried tree: into it
  # and beside it.
  record root-dir-above --color never --scan classic --root-dir "$work" "$site/index.html"

  # With --max-files 10000 and --max-dirs 1000 (the desktop program's limits)
  # the inventory holds 10000 files (the root page among them) and 1000
  # directories (the root among them); one more and nothing is checked.
  # Without a limit, the default, the tables grow and the check runs.
  new_site file-limit
  printf '<a href="f1.txt">x</a> <a href="f10000.txt">y</a>\n' >"$site/index.html"
  (cd "$site" && seq -f 'f%g.txt' 1 9999 | xargs touch)
  record 10000-files --color never --scan classic --no-unused --max-files 10000 "$site/index.html"
  : >"$site/f10000.txt"
  record 10001-files --color never --scan classic --no-unused --max-files 10000 "$site/index.html"
  record 10001-files-no-limit --color never --scan classic --no-unused "$site/index.html"

  new_site dir-limit
  printf '<a href="d1/">x</a> <a href="d999/x.html">y</a> <a href="d1000/x.html">z</a>\n' \
    >"$site/index.html"
  (cd "$site" && seq -f 'd%g' 1 999 | xargs mkdir)
  record 1000-dirs --color never --scan classic --max-dirs 1000 "$site/index.html"
  mkdir "$site/d1000"
  record 1001-dirs --color never --scan classic --max-dirs 1000 "$site/index.html"
  record 1001-dirs-no-limit --color never --scan classic --no-unused "$site/index.html"
}

# Two workers, each with a work directory of its own (mktemp gives both paths
# the same length), share the cases out between the two cores.
(
  start_work
  sample_site
  generated_sites
  refused_sites
) &
first=$!
(
  start_work
  corpus_sites
) &
second=$!
failed=0
wait "$first" || failed=1
wait "$second" || failed=1
if ((failed)); then
  echo "$0: a case could not be run" >&2
  exit 2
fi
files=$(find "$actual" -type f | wc -l)

if ((update)); then
  rm -rf "$expected"
  cp -R "$actual" "$expected"
  echo "golden: wrote $files files to $expected"
  exit 0
fi

# --- Compare. ---
differ=()
while IFS= read -r -d '' file; do
  rel=${file#"$actual/"}
  if [[ ! -f $expected/$rel ]]; then
    differ+=("$rel (no expected file)")
  elif ! cmp -s "$expected/$rel" "$file"; then
    differ+=("$rel")
  fi
done < <(find "$actual" -type f -print0 | sort -z)
# A case that this run no longer produces is a difference too.
while IFS= read -r -d '' file; do
  rel=${file#"$expected/"}
  [[ -f $actual/$rel ]] || differ+=("$rel (not produced by this run)")
done < <(find "$expected" -type f -print0 | sort -z)

if ((${#differ[@]} == 0)); then
  echo "golden: $files files match"
  exit 0
fi

# A generated site that differs (site.txt) explains its reports' differences,
# so its diff comes first.
ordered=()
for rel in "${differ[@]}"; do
  if [[ $rel == */site.txt ]]; then ordered+=("$rel"); fi
done
for rel in "${differ[@]}"; do
  if [[ $rel != */site.txt ]]; then ordered+=("$rel"); fi
done
shown=0
for rel in "${ordered[@]}"; do
  [[ -f $expected/$rel && -f $actual/$rel ]] || continue
  diff -u -a --label "expected/$rel" --label "actual/$rel" "$expected/$rel" "$actual/$rel" |
    head -n 60 || true
  shown=$((shown + 1))
  ((shown < 3)) || break
done
echo
echo "golden: ${#differ[@]} of $files files differ:"
printf '  %s\n' "${ordered[@]}"
if [[ ${ordered[0]} == */site.txt ]]; then
  echo "golden: make_site wrote a different site (site.txt): the generator changed"
fi
rm -rf golden-actual
cp -R "$actual" golden-actual
echo "golden: this run's outputs are in $PWD/golden-actual;" \
  "if the change is intended, rerun with --update"
exit 1
