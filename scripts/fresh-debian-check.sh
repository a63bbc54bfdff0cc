#!/usr/bin/env bash
# Installs the packages and the portable tarball into fresh minimal Debian 12
# roots, as a user of a new machine would, and says what each one adds:
#   bash scripts/fresh-debian-check.sh DEB_OR_TARBALL...
# The minimal root (debootstrap --variant=minbase bookworm) is made once and
# kept in build-fresh-root/ (or $VESTREL_FRESH_ROOT); each check works in a
# copy of it. Needs root, debootstrap and Debian's mirror: it is the one check
# that uses the network, so scripts/package.sh runs it only when
# VESTREL_FRESH_DEBIAN=1.
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$(pwd)
cache="${VESTREL_FRESH_ROOT:-build-fresh-root}"
mirror="${VESTREL_DEBIAN_MIRROR:-http://deb.debian.org/debian}"

fail() {
  echo "fresh-debian-check.sh: $*" >&2
  exit 1
}
[ "$(id -u)" -eq 0 ] || fail "needs root (chroot, dpkg)"
command -v debootstrap >/dev/null || fail "needs debootstrap (apt-get install debootstrap)"
[ $# -gt 0 ] || fail "usage: fresh-debian-check.sh DEB_OR_TARBALL..."

if [ ! -f "$cache/bookworm/.complete" ]; then
  rm -rf "$cache/bookworm"
  mkdir -p "$cache"
  echo "fresh-debian-check.sh: making a minimal Debian 12 root in $cache/bookworm" >&2
  debootstrap --variant=minbase bookworm "$cache/bookworm" "$mirror" >"$cache/debootstrap.log" 2>&1 ||
    fail "debootstrap failed (see $cache/debootstrap.log): is $mirror reachable?"
  cat >"$cache/bookworm/etc/apt/sources.list" <<EOF
deb $mirror bookworm main
deb $mirror bookworm-updates main
deb ${mirror%/debian}/debian-security bookworm-security main
EOF
  chroot "$cache/bookworm" apt-get update -qq >&2 || fail "apt-get update in the fresh root failed"
  touch "$cache/bookworm/.complete"
fi

root=$(mktemp -d "$(cd "$cache" && pwd)/check.XXXXXX")
cleanup() {
  umount "$root/proc" 2>/dev/null || true
  rm -rf "$root"
}
trap cleanup EXIT
# The sample site, where the build reads it, so that the reports' paths agree.
expected=$(mktemp)
"${VESTREL_BUILD_DIR:-build}/src/cli/vestrel-check" --color=never "$repo/examples/site/" >"$expected" 2>/dev/null ||
  true

for artefact in "$@"; do
  artefact=$(cd "$(dirname "$artefact")" && pwd)/$(basename "$artefact")
  name=$(basename "$artefact")
  umount "$root/proc" 2>/dev/null || true
  rm -rf "$root"
  cp -a "$cache/bookworm" "$root"
  mount -t proc proc "$root/proc"
  mkdir -p "$root$repo/examples"
  cp -a examples/site "$root$repo/examples/"
  before=$(chroot "$root" dpkg-query -W -f='${Package}\n' | sort)
  case "$name" in
    *.deb)
      cp "$artefact" "$root/tmp/"
      lean=$(chroot "$root" apt-get install --simulate --no-install-recommends "/tmp/$name" 2>&1) ||
        fail "apt cannot install $name: $lean"
      lean=$(grep -c '^Inst ' <<<"$lean")
      log=$(DEBIAN_FRONTEND=noninteractive chroot "$root" apt-get install -y "/tmp/$name" 2>&1) ||
        fail "apt-get install ./$name fails in a fresh root: $log"
      download="$(sed -n 's/^Need to get \([^ ]* [kMG]*B\).*/\1/p' <<<"$log" | head -n 1) to download"
      download+=" ($lean packages without its Recommends)"
      disk=$(sed -n 's/^After this operation, \([^ ]* [kMG]*B\) of additional disk space.*/\1/p' <<<"$log")
      program=/usr/bin/vestrel-check
      ;;
    *.tar.gz)
      tar -xzf "$artefact" -C "$root/opt"
      program=/opt/${name%.tar.gz}/vestrel-check
      download="$(du -k "$artefact" | cut -f1) kB to download"
      disk="$(du -sk "$root/opt" | cut -f1) kB"
      ;;
    *) fail "neither a package nor a tarball: $artefact" ;;
  esac
  added=$(comm -13 <(echo "$before") <(chroot "$root" dpkg-query -W -f='${Package}\n' | sort) | wc -l)
  if [ -x "$root$program" ]; then
    status=0
    env -i "$(command -v chroot)" "$root" "$program" --color=never "$repo/examples/site/" >"$root/tmp/report" 2>/dev/null ||
      status=$?
    [ "$status" -eq 1 ] || fail "$name: vestrel-check exits with $status on the sample site, not 1"
    cmp -s "$expected" "$root/tmp/report" || fail "$name: the sample site's report differs from the build's"
  fi
  if [[ "$name" == vestrel_* ]]; then
    chroot "$root" sh -c 'ldd /usr/bin/vestrel' | grep 'not found' >&2 && fail "$name: vestrel lacks a library"
  fi
  echo "fresh-debian-check.sh: $name: $added packages added, $download, $disk on disk" >&2
done
rm -f "$expected"
