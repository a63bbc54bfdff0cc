#!/usr/bin/env bash
# Fails when a C++ file of the repository is not as clang-format lays it out
# with the repository's .clang-format, and names each place. With --fix,
# formats them in place instead.
set -euo pipefail
cd "$(dirname "$0")/.."
mode=(--dry-run --Werror)
case "${1:-}" in
  "") ;;
  --fix) mode=(-i) ;;
  *)
    echo "usage: check-format.sh [--fix]" >&2
    exit 2
    ;;
esac
# The tracked files where there is a git checkout; every file under the
# source folders otherwise (an unpacked tarball), build directories left out.
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  git ls-files -z '*.cpp' '*.h'
else
  find src tests bench fuzz -type f \( -name '*.cpp' -o -name '*.h' \) -print0
fi | xargs -0 -r clang-format --style=file "${mode[@]}"
