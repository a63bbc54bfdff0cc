#!/usr/bin/env bash
# The shell completions, read by their shells: bash completes an option and
# an option's values from completions/vestrel-check.bash; fish from its file;
# zsh parses its file (its completion system needs an interactive shell).
#
#   completions_test.sh COMPLETIONS_DIR
set -euo pipefail
dir=$1
failed=0
expect() {  # expect WHAT GOT WANTED: WANTED is one of GOT's lines
  grep -qxF -- "$3" <<<"$2" || { echo "$1: no '$3' in: $2" >&2; failed=1; }
}

# bash: the completion function run as readline runs it.
bash_complete() {
  bash -c 'source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _vestrel_check
           printf "%s\n" "${COMPREPLY[@]}"' _ "$dir/vestrel-check.bash" "$@"
}
expect "bash --la" "$(bash_complete vestrel-check --la)" --lang
expect "bash --format" "$(bash_complete vestrel-check --format l)" lines
expect "bash --lang" "$(bash_complete vestrel-check --lang '')" ja

for shell in zsh fish; do
  command -v "$shell" >/dev/null || { echo "$shell is not installed (scripts/setup.sh)" >&2; exit 1; }
done
zsh -n "$dir/_vestrel-check" || { echo "zsh: $dir/_vestrel-check does not parse" >&2; failed=1; }

fish_complete() {
  fish --no-config -c "source '$dir/vestrel-check.fish'; complete -C '$1'" | cut -f1
}
expect "fish --la" "$(fish_complete 'vestrel-check --la')" --lang
expect "fish --format" "$(fish_complete 'vestrel-check --format ')" lines
expect "fish --color" "$(fish_complete 'vestrel-check --color ')" never
exit $failed
