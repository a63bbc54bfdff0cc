#!/usr/bin/env bash
# Runs clang-tidy with the repository's .clang-tidy over every source file
# under src/ that the build compiles, as its compile_commands.json says;
# fails on any warning, naming each.
#   clang_tidy.sh CLANG_TIDY SOURCE_DIR BUILD_DIR
set -euo pipefail
clang_tidy=$1
source_dir=$(cd "$2" && pwd)
build_dir=$3
database="$build_dir/compile_commands.json"
if [ ! -f "$database" ]; then
  echo "no $database: configure with CMAKE_EXPORT_COMPILE_COMMANDS" >&2
  exit 1
fi
mapfile -t files < <(python3 - "$database" "$source_dir/src/" <<'PY'
import json, sys
entries = json.load(open(sys.argv[1]))
print("\n".join(sorted({e["file"] for e in entries if e["file"].startswith(sys.argv[2])})))
PY
)
if [ ${#files[@]} -eq 0 ]; then
  echo "$database names no file under $source_dir/src/" >&2
  exit 1
fi
echo "clang-tidy over ${#files[@]} files" >&2
printf '%s\0' "${files[@]}" |
  xargs -0 -r -n 4 -P "$(nproc)" "$clang_tidy" -p "$build_dir" --quiet
