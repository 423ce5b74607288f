#!/usr/bin/env bash
# Every list of the program's options names the options of its table of
# settings, as roseplot --help lists them, each once: the manual's synopsis
# and its list of options in the same order. The README's table of settings
# names options of --help alone, each with the value and the default that
# --help gives it. (The shell completions have tests of their own; run.sh,
# the completions and the fuzz dictionary of the command line take the list
# from --help.)
#   tests/option_lists_test.sh ROSEPLOT SOURCE_DIR
set -uo pipefail
roseplot=$1
source_dir=$2
listed=$("$roseplot" --help | grep -oE '^ +--[a-z-]+' | tr -d ' ')
failures=0
# what got: got is the list the one named what gives; "sorted" after it
# compares it in any order.
check() {
  local what=$1 got=$2 wanted=$listed
  if [ "${3:-}" = sorted ]; then
    got=$(sort <<<"$got")
    wanted=$(sort <<<"$listed")
  fi
  if [ "$got" != "$wanted" ]; then
    echo "FAIL: $what names $(echo $got); roseplot --help lists $(echo $listed)"
    failures=$((failures + 1))
  fi
}
manual=$source_dir/docs/roseplot.1
# roff's "\-" is a "-".
unroff() { sed 's/\\-/-/g'; }
check "the manual's synopsis" "$(sed -n '/^\.SH SYNOPSIS/,/^\.SH/p' "$manual" | unroff |
  grep -oE '^\.(RB \[|B) --[a-z-]+' | grep -oE -- '--[a-z-]+')"
check "the manual's options" "$(sed -n '/^\.SH OPTIONS/,/^\.SH/p' "$manual" | unroff |
  grep -A1 '^\.TP' | grep -oE '^\.BI? --[a-z-]+' | grep -oE -- '--[a-z-]+')"
# The README's rows: | `--name VALUE` | ... | `default` |
help=$("$roseplot" --help)
while IFS= read -r row; do
  option=$(sed -E 's/^\| `(--[a-z-]+)( ([A-Z]+))?`.*/\1/' <<<"$row")
  value=$(sed -nE 's/^\| `--[a-z-]+ ([A-Z,]+)`.*/\1/p' <<<"$row")
  default=$(sed -nE 's/.*\| `([^`]+)` \|$/\1/p' <<<"$row")
  line=$(grep -E -- "^ +$option(=| |$)" <<<"$help" | head -n 1)
  if [ -z "$line" ]; then
    echo "FAIL: the README's $option is no option of roseplot --help"
    failures=$((failures + 1))
    continue
  fi
  if [ -n "$value" ] && ! grep -qE -- "^ +$option=$value " <<<"$line"; then
    echo "FAIL: the README's $option $value; roseplot --help: $line"
    failures=$((failures + 1))
  fi
  shown=$(sed -nE 's/.*\(default ([^)]+)\)$/\1/p' <<<"$line")
  if [ -n "$shown" ] && [ -n "$default" ] && [ "$shown" != "$default" ]; then
    echo "FAIL: the README's default of $option is $default; roseplot --help says $shown"
    failures=$((failures + 1))
  fi
done < <(sed -n '/^## The program.s settings/,/^## /p' "$source_dir/README.md" | grep -E '^\| `--')
[ "$failures" -eq 0 ] || exit 1
echo "the manual lists the options of the table, and the README's are the help's"
