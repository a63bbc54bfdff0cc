#!/usr/bin/env bash
# Installs every Debian package that building, testing and running Vestrel
# needs. Idempotent; run as root on Debian 12 (uses sudo when not root).
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  clang libclang-rt-14-dev            # fuzzing and sanitizer builds
  libgtest-dev libgmock-dev libbenchmark-dev
  libgumbo-dev                         # HTML oracle of the differential test
  libcurl4-openssl-dev ca-certificates
  libtomlplusplus-dev                  # vestrel-check's config file
  libre2-dev                           # vestrel-check's --exclude patterns
  nlohmann-json3-dev                   # machine-readable reports (JSON, SARIF)
  libxml2-dev                          # the XML report tests parse it back
  python3 python3-jsonschema           # the report schema test
  dpkg-dev file                        # the Debian package (dpkg-shlibdeps)
  qt6-base-dev qt6-translations-l10n   # desktop program, Japanese Qt dialogs
  fonts-ipafont-gothic fonts-ipafont-mincho
  xvfb xauth                           # window screenshots
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}" >&2
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
