#!/usr/bin/env bash
# Every list of the program's options names the options of its table of
# settings, as roseplot --help lists them, each once: the manual's synopsis
# and its list of options in the same order, and the fuzz dictionary of the
# command line. (The shell completions have tests of their own; run.sh
# and the bash completion take the list from --help.)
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
# Each option once, as "--name=" when it takes a value.
check "the fuzz dictionary" "$(grep -oE '^"--[a-z-]+=?"' "$source_dir/tests/fuzz/command_line.dict" |
  tr -d '"=' | awk '!seen[$0]++')" sorted
[ "$failures" -eq 0 ] || exit 1
echo "the manual and the fuzz dictionary list the options of the table"
