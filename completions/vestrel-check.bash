# bash completion for vestrel-check. tests/cli checks that it names every
# option of vestrel-check's option table.
_vestrel_check() {
  local cur prev
  cur=${COMP_WORDS[COMP_CWORD]}
  prev=${COMP_WORDS[COMP_CWORD-1]}
  case $prev in
    --scan) mapfile -t COMPREPLY < <(compgen -W 'full classic' -- "$cur"); return ;;
    --color) mapfile -t COMPREPLY < <(compgen -W 'auto always never' -- "$cur"); return ;;
    --lang) mapfile -t COMPREPLY < <(compgen -W 'ja en' -- "$cur"); return ;;
    --format)
      mapfile -t COMPREPLY < <(compgen -W 'text json sarif junit github markdown html lines' -- "$cur")
      return ;;
    --fail-on) mapfile -t COMPREPLY < <(compgen -W 'new all' -- "$cur"); return ;;
    --config | --output | --cache | --baseline)
      mapfile -t COMPREPLY < <(compgen -f -- "$cur"); return ;;
    --root-dir | --path-base)
      mapfile -t COMPREPLY < <(compgen -d -- "$cur"); return ;;
    --user-agent | --accept | --timeout | --retries | --verify-timeout | --jobs | --per-host | \
      --cache-age | --fail-after | --site-url | --index-files | --exclude | --exclude-path | --threads | --max-page-size | \
      --max-files | --max-dirs | --max-pages | --max-bytes)
      return ;;
  esac
  if [[ $cur == -* ]]; then
    mapfile -t COMPREPLY < <(compgen -W '--scan --fragments --orphans --script-refs --no-unused --external
      --verify --list-external --list-unconfirmed --user-agent --accept --timeout --retries
      --verify-timeout --jobs --per-host --cache --cache-age --fail-after --fail-on-blocked
      --reasons --suggest --group --fix --baseline --fail-on --suggest-https --fix-https --root-dir --path-base
      --site-url --clean-urls --ignore-case --sitemap-orphans --index-files --exclude --exclude-path --color --lang --format --max-bytes --output --threads
      --max-page-size --max-files --max-dirs --follow-outside --fail-on-outside --max-pages --config --help
      --version -h --quiet -q --verbose -v' -- "$cur")
    return
  fi
  # ROOT_PAGE: a page or a directory.
  mapfile -t COMPREPLY < <(compgen -f -- "$cur")
}
complete -o filenames -F _vestrel_check vestrel-check
