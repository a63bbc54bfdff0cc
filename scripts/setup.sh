#!/usr/bin/env bash
# Installs the Debian packages that building, testing and running Vestrel
# need. Idempotent; run as root on Debian 12 (uses sudo when not root).
#   bash scripts/setup.sh         everything: both programs, every test,
#                                 the benchmarks, the sanitizer and fuzz builds
#   bash scripts/setup.sh --cli   what building and testing the command line
#                                 needs (cmake -DVESTREL_GUI=OFF -DVESTREL_BENCH=OFF)
set -euo pipefail

profile=all
case "${1:-}" in
  "") ;;
  --cli) profile=cli ;;
  *)
    echo "usage: setup.sh [--cli]" >&2
    exit 2
    ;;
esac

packages=(
  build-essential cmake ninja-build pkg-config
  libgtest-dev libgmock-dev
  libgumbo-dev                         # HTML oracle of the differential test
  libcurl4-openssl-dev ca-certificates
  libtomlplusplus-dev                  # vestrel-check's config file
  libre2-dev                           # vestrel-check's --exclude patterns
  nlohmann-json3-dev                   # machine-readable reports (JSON, SARIF)
  libxml2-dev                          # the XML report tests parse it back
  python3 python3-jsonschema           # the report schema test
  cmark-gfm                            # renders the Markdown report as GitHub does
  libxml2-utils python3-junitparser    # the JUnit report's consumers (xmllint, a JUnit reader)
  dpkg-dev file lintian                # the Debian packages (dpkg-shlibdeps, their checks)
  zsh fish                             # the shell completions, read by their shells
  clang-format                         # the format check of scripts/test.sh
)
if [ "$profile" = all ]; then
  packages+=(
    clang libclang-rt-14-dev            # fuzzing and sanitizer builds
    clang-tidy                          # the static checks the tests run over src/
    libbenchmark-dev
    qt6-base-dev qt6-translations-l10n  # desktop program, Japanese Qt dialogs
    fonts-ipafont-gothic fonts-ipafont-mincho
    xvfb xauth                          # window screenshots
    chromium                            # the HTML report's browser test and benchmark
  )
fi

# Node.js with npm, for the consumer tests that install their readers from
# npm: Debian's packages, unless a Node.js that brings its own npm (such as
# NodeSource's, which conflicts with Debian's npm) is there already.
if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
  packages+=(nodejs npm)
fi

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
