#!/usr/bin/env bash
# Builds the portable command line, vestrel-check-<version>-x86_64-linux.tar.gz,
# in build-release/ (or $VESTREL_RELEASE_DIR): one executable that needs the C
# library alone (the C++ runtime, RE2 and toml++ linked in; libcurl loaded at
# run time by --verify), its manual page, the README, the report formats, the
# copyright note and those of the libraries linked in. Then checks it as a user
# meets it: unpacked into a root holding nothing but the C library's files,
# it must report the sample site as the build does, and --verify must say
# that libcurl is missing (exit status 2). Prints the tarball's path on stdout.
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$(pwd)
build_dir="${VESTREL_RELEASE_DIR:-build-release}"

fail() {
  echo "release.sh: $*" >&2
  exit 1
}

VESTREL_BUILD_DIR="$build_dir" bash scripts/build.sh -DVESTREL_PORTABLE=ON -DVESTREL_GUI=OFF \
  -DVESTREL_TESTS=OFF -DVESTREL_BENCH=OFF -DVESTREL_FUZZ=OFF -DVESTREL_SANITIZE=OFF
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$build_dir/CMakeCache.txt")
[ -n "$version" ] || fail "no project version in $build_dir/CMakeCache.txt"
program="$build_dir/src/cli/vestrel-check"

# Nothing beyond the C library: every library it needs is one of libc6's.
libc_files=$(dpkg-query -L libc6)
for library in $(readelf -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do
  grep -q "/$library\$" <<<"$libc_files" || fail "$program needs $library, which is not the C library's"
done
glibc=$(objdump -T "$program" | grep -o 'GLIBC_[0-9.]*' | sort -uV | tail -n 1)

name="vestrel-check-$version-x86_64-linux"
stage="$build_dir/$name"
rm -rf "$stage"
mkdir -p "$stage/third-party"
strip -o "$stage/vestrel-check" "$program"
cp README.md docs/vestrel-check.1 docs/report-formats.md docs/report-schema.json "$stage/"
cp packaging/copyright "$stage/COPYRIGHT"
# The copyright files of the Debian packages whose code is linked in.
for file in "$(g++ -print-file-name=libstdc++.a)" /usr/lib/x86_64-linux-gnu/libre2.a \
  /usr/include/toml++/toml.h /usr/include/nlohmann/json.hpp; do
  package=$(dpkg-query -S "$file" | head -n 1 | cut -d: -f1)
  cp -L "/usr/share/doc/$package/copyright" "$stage/third-party/$package.copyright"
done
# The same bytes from the same sources: names sorted, owner and times fixed.
epoch=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null || echo 0)}
tarball="$(cd "$build_dir" && pwd)/$name.tar.gz"
tar --sort=name --owner=0 --group=0 --numeric-owner --mtime="@$epoch" -C "$build_dir" -cf - "$name" |
  gzip -9 -n >"$tarball"

# A root with the C library's files alone, the tarball unpacked in /opt, and
# the sample site where the build reads it, so that the reports' paths agree.
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
while read -r file; do
  if [ ! -d "$file" ]; then echo "${file#/}"; fi
done <<<"$libc_files" | tar -C / --no-recursion -T - -cf - | tar -C "$root" -xf -
mkdir -p "$root/opt" "$root$repo/examples"
tar -xzf "$tarball" -C "$root/opt"
cp -a examples/site "$root$repo/examples/"
if [ "$(id -u)" -eq 0 ]; then
  in_root=("$(command -v chroot)" "$root")
elif unshare --user --map-root-user true 2>/dev/null; then
  in_root=("$(command -v unshare)" --user --map-root-user "$(command -v chroot)" "$root")
else
  echo "release.sh: $tarball built; not checked in a fresh root, which needs root or user namespaces" >&2
  echo "$tarball"
  exit 0
fi
run_in_root() { env -i "${in_root[@]}" "/opt/$name/vestrel-check" "$@"; }

shown=$(run_in_root --version) || fail "the portable vestrel-check does not start in a root of the C library alone"
[ "$shown" = "vestrel-check $version" ] || fail "the portable vestrel-check shows '$shown'"
status=0
run_in_root --color=never "$repo/examples/site/" >"$root/report" 2>/dev/null || status=$?
[ "$status" -eq 1 ] || fail "the portable vestrel-check exits with $status on the sample site, not 1"
env -i "$program" --color=never "$repo/examples/site/" >"$root/build-report" 2>/dev/null || true
cmp -s "$root/build-report" "$root/report" ||
  fail "the portable vestrel-check reports the sample site otherwise than the build's"
status=0
run_in_root --color=never --verify "$repo/examples/site/" >/dev/null 2>"$root/verify-errors" || status=$?
[ "$status" -eq 2 ] && grep -q 'libcurl' "$root/verify-errors" ||
  fail "--verify without libcurl: exit status $status, stderr: $(cat "$root/verify-errors")"

echo "release.sh: $tarball checked ($(du -k "$tarball" | cut -f1) kB; needs $glibc or later)" >&2
echo "$tarball"
