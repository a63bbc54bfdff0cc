#!/usr/bin/env bash
# Builds the Debian packages vestrel-check_<version>_amd64.deb and (in a build
# with the desktop program) vestrel_<version>_amd64.deb with CPack from the
# build in build/ (or $VESTREL_BUILD_DIR), then checks them as a user meets
# them: their fields and files, apt's view of their dependencies, lintian's,
# and the packaged programs run from a fresh root they are installed into, on
# the system's libraries alone. Prints the packages' paths on stdout.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${VESTREL_BUILD_DIR:-build}"

fail() {
  echo "package.sh: $*" >&2
  exit 1
}

[ -f "$build_dir/CMakeCache.txt" ] || fail "$build_dir is not a configured build: run scripts/build.sh first"
cache_value() { sed -n "s/^$1:[A-Z]*=//p" "$build_dir/CMakeCache.txt"; }
version=$(cache_value CMAKE_PROJECT_VERSION)
gui=$(cache_value VESTREL_GUI)
[ -n "$version" ] || fail "no project version in $build_dir/CMakeCache.txt"

cmake --build "$build_dir" >&2
# Full paths: apt takes a file for a package name only with a "/" in it.
out="$(cd "$build_dir" && pwd)"
cli_deb="$out/vestrel-check_${version}_amd64.deb"
gui_deb="$out/vestrel_${version}_amd64.deb"
rm -f "$out"/*.deb
(cd "$build_dir" && cpack -G DEB) >&2
debs=("$cli_deb")
[ "$gui" = ON ] && debs+=("$gui_deb")
made=$(ls "$out"/*.deb)
[ "$made" = "$(printf '%s\n' "${debs[@]}" | sort)" ] || fail "cpack made $made, not ${debs[*]}"

root=$(mktemp -d)
trap 'rm -rf "$root" "$root.log"' EXIT
if [ "$(id -u)" -eq 0 ]; then
  mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
  touch "$root/var/lib/dpkg/status"
fi

# check_package DEB NAME DEPENDS... -- FILES...: its fields, its files, apt's
# view of its dependencies, lintian's, and its installation into the fresh
# root (unpacked, where dpkg cannot run as this user).
check_package() {
  local deb=$1 name=$2
  shift 2
  local needed=() files=()
  while [ "$1" != -- ]; do
    needed+=("$1")
    shift
  done
  shift
  files=("$@")
  field() { dpkg-deb --field "$deb" "$1"; }
  [ "$(field Package)" = "$name" ] || fail "package name: $(field Package), not $name"
  [ "$(field Version)" = "$version" ] || fail "$name: version $(field Version), not $version"
  [ "$(field Architecture)" = amd64 ] || fail "$name: architecture: $(field Architecture)"
  local depends depends_names
  depends=$(field Depends)
  # The package names alone, one a line (versions and alternatives set aside).
  depends_names=$(sed 's/([^)]*)//g; s/|/,/g' <<<"$depends" | tr ',' '\n' | awk '{ print $1 }')
  for package in "${needed[@]}"; do
    grep -qxF "$package" <<<"$depends_names" || fail "$name: Depends lacks $package: $depends"
  done

  # Files: those named, a copyright and changelog for each, nothing outside /usr.
  local contents
  contents=$(dpkg-deb --contents "$deb" | awk '{ print $6 }')
  for file in "${files[@]}" "./usr/share/doc/$name/copyright" "./usr/share/doc/$name/changelog.gz"; do
    grep -qxF "$file" <<<"$contents" || fail "$name lacks $file"
  done
  if grep -v '^\./usr/' <<<"$contents" | grep -vx '\./'; then
    fail "$name: files outside /usr"
  fi

  # apt must find every dependency: what apt-get install ./PACKAGE.deb does,
  # simulated, against the packages this machine has or can get.
  local plan
  if ! plan=$(apt-get install --simulate --no-install-recommends "$deb" 2>&1) ||
    ! grep -q "^Inst $name " <<<"$plan"; then
    echo "$plan" >&2
    fail "apt cannot install $deb"
  fi
  # Debian's own checks: no errors (warnings and notes are shown).
  if command -v lintian >/dev/null; then
    lintian --fail-on error "$deb" >&2 || fail "lintian finds errors in $deb"
  else
    echo "package.sh: lintian is not installed (scripts/setup.sh installs it): $name not linted" >&2
  fi

  if [ "$(id -u)" -eq 0 ]; then
    # The fresh root has no packages: their dependencies are this system's,
    # which apt checked above.
    if ! dpkg --root="$root" --force-depends --log=/dev/null --install "$deb" >"$root.log" 2>&1; then
      cat "$root.log" >&2
      fail "dpkg cannot install $deb into a fresh root"
    fi
  else
    dpkg-deb --extract "$deb" "$root"
  fi
}

check_package "$cli_deb" vestrel-check libc6 libstdc++6 libtomlplusplus3 libre2-9 libcurl4 -- \
  ./usr/bin/vestrel-check ./usr/share/man/man1/vestrel-check.1.gz ./usr/share/doc/vestrel-check/README.md \
  ./usr/share/doc/vestrel-check/report-formats.md ./usr/share/doc/vestrel-check/report-schema.json \
  ./usr/share/bash-completion/completions/vestrel-check ./usr/share/zsh/vendor-completions/_vestrel-check \
  ./usr/share/fish/vendor_completions.d/vestrel-check.fish
if dpkg-deb --contents "$cli_deb" | grep -qi qt; then
  fail "vestrel-check holds a file of the desktop program"
fi
grep -qi qt <<<"$(dpkg-deb --field "$cli_deb" Depends)" && fail "vestrel-check depends on Qt"
if [ "$gui" = ON ]; then
  check_package "$gui_deb" vestrel libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6printsupport6 \
    fonts-ipafont-gothic fonts-ipafont-mincho libcurl4 -- \
    ./usr/bin/vestrel ./usr/share/applications/vestrel.desktop ./usr/share/man/man1/vestrel.1.gz \
    ./usr/share/icons/hicolor/16x16/apps/vestrel.png ./usr/share/icons/hicolor/32x32/apps/vestrel.png
fi

# Installed, the programs run on the system's libraries alone.
check="$root/usr/bin/vestrel-check"
programs=("$check")
[ "$gui" = ON ] && programs+=("$root/usr/bin/vestrel")
for program in "${programs[@]}"; do
  if readelf -d "$program" | grep -E 'RPATH|RUNPATH' >&2; then
    fail "$program looks for libraries in a path of its own"
  fi
  if env -u LD_LIBRARY_PATH ldd "$program" | grep 'not found' >&2; then
    fail "$program needs a library the system lacks"
  fi
done
shown=$(env -u LD_LIBRARY_PATH "$check" --version)
[ "$shown" = "vestrel-check $version" ] || fail "the installed vestrel-check shows '$shown'"
# The sample site holds broken links on purpose: exit status 1, and the same
# report as the build's own program.
status=0
env -u LD_LIBRARY_PATH "$check" --color=never examples/site/ >"$root/report" 2>/dev/null || status=$?
[ "$status" -eq 1 ] || fail "the installed vestrel-check exits with $status on the sample site, not 1"
"$build_dir/src/cli/vestrel-check" --color=never examples/site/ >"$root/build-report" 2>/dev/null || true
cmp -s "$root/build-report" "$root/report" ||
  fail "the installed vestrel-check reports the sample site otherwise than the build's"
# The manual pages, on a UTF-8 terminal and on a plain ASCII one (LANG=C).
if command -v groff >/dev/null; then
  for page in "$root"/usr/share/man/man1/*.1.gz; do
    for device in utf8 ascii; do
      warnings=$(zcat "$page" | groff -man -T"$device" -ww -z 2>&1)
      [ -z "$warnings" ] || fail "manual page $(basename "$page") on $device: $warnings"
    done
  done
fi

# In fresh Debian 12 roots, through apt and Debian's mirror: on request only,
# as the one check that needs the network.
if [ "${VESTREL_FRESH_DEBIAN:-0}" = 1 ]; then
  bash scripts/fresh-debian-check.sh "${debs[@]}"
else
  echo "package.sh: not installed by apt into a fresh Debian 12 root (VESTREL_FRESH_DEBIAN=1 does, from Debian's mirror)" >&2
fi

echo "package.sh: ${debs[*]} checked" >&2
printf '%s\n' "${debs[@]}"
