#!/usr/bin/env bash
# Builds the Debian package vestrel_<version>_amd64.deb with CPack from the
# build in build/ (or $VESTREL_BUILD_DIR), then checks it as a user meets it:
# its fields and files, apt's view of its dependencies, and the packaged
# vestrel-check run from a fresh root it is installed into, on the system's
# libraries alone. Prints the package's path on stdout.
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
# A full path: apt takes a file for a package name only with a "/" in it.
deb="$(cd "$build_dir" && pwd)/vestrel_${version}_amd64.deb"
rm -f "$deb"
(cd "$build_dir" && cpack -G DEB) >&2
[ -f "$deb" ] || fail "cpack did not make $deb"

# Fields.
field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = vestrel ] || fail "package name: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "version $(field Version), not $version"
[ "$(field Architecture)" = amd64 ] || fail "architecture: $(field Architecture)"
depends=$(field Depends)
needed=(libc6 libstdc++6 libtomlplusplus3 libcurl4)
files=(./usr/bin/vestrel-check ./usr/share/man/man1/vestrel-check.1.gz ./usr/share/doc/vestrel/README.md)
if [ "$gui" = ON ]; then
  needed+=(libqt6core6 libqt6gui6 libqt6widgets6 libqt6printsupport6 fonts-ipafont-gothic fonts-ipafont-mincho)
  files+=(./usr/bin/vestrel ./usr/share/applications/vestrel.desktop
    ./usr/share/icons/hicolor/16x16/apps/vestrel.png ./usr/share/icons/hicolor/32x32/apps/vestrel.png)
fi
# The package names alone, one a line (versions and alternatives set aside).
depends_names=$(sed 's/([^)]*)//g; s/|/,/g' <<<"$depends" | tr ',' '\n' | awk '{ print $1 }')
for package in "${needed[@]}"; do
  grep -qxF "$package" <<<"$depends_names" || fail "Depends lacks $package: $depends"
done

# Files: those named, and nothing outside /usr.
contents=$(dpkg-deb --contents "$deb" | awk '{ print $6 }')
for file in "${files[@]}"; do
  grep -qxF "$file" <<<"$contents" || fail "the package lacks $file"
done
if grep -v '^\./usr/' <<<"$contents" | grep -vx '\./'; then
  fail "files outside /usr"
fi

# apt must find every dependency: what apt-get install ./vestrel_*.deb does,
# simulated, against the packages this machine has or can get.
if ! plan=$(apt-get install --simulate --no-install-recommends "$deb" 2>&1) ||
  ! grep -q "^Inst vestrel " <<<"$plan"; then
  echo "$plan" >&2
  fail "apt cannot install $deb"
fi

# Installed into a fresh root (unpacked, where dpkg cannot run as this user),
# the programs run on the system's libraries alone.
root=$(mktemp -d)
trap 'rm -rf "$root" "$root.log"' EXIT
if [ "$(id -u)" -eq 0 ]; then
  mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
  touch "$root/var/lib/dpkg/status"
  # The fresh root has no packages: its dependencies are this system's,
  # which apt checked above.
  if ! dpkg --root="$root" --force-depends --log=/dev/null --install "$deb" >"$root.log" 2>&1; then
    cat "$root.log" >&2
    fail "dpkg cannot install $deb into a fresh root"
  fi
else
  dpkg-deb --extract "$deb" "$root"
fi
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
if command -v groff >/dev/null; then
  warnings=$(zcat "$root/usr/share/man/man1/vestrel-check.1.gz" | groff -man -Tutf8 -ww -z 2>&1)
  [ -z "$warnings" ] || fail "manual page: $warnings"
fi

echo "package.sh: $deb checked" >&2
echo "$deb"
