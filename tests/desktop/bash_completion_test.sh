#!/usr/bin/env bash
# The bash completion as bash-completion runs it, in a bash that is not
# interactive: the options for "--", devices and files after --plot, files
# after --png and --svg, with the value after "=" or as the next word, and
# with an option shortened as roseplot takes it. The options completed are
# those that roseplot --help lists.
#   tests/desktop/bash_completion_test.sh COMPLETION ROSEPLOT
# Exit code 77 (skipped) without bash-completion.
set -uo pipefail
completion=$(realpath "$1")
roseplot=$(realpath "$2")
helpers=/usr/share/bash-completion/bash_completion
[ -f "$helpers" ] || { echo "bash-completion is not installed: skipped"; exit 77; }

# The completion asks the roseplot it completes for its options.
PATH=$(dirname "$roseplot"):$PATH
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" && mkdir pictures && touch rose.hgl rose.png || exit 1

# What the completion offers for a command line whose cursor is at its end,
# one offer a line, sorted. The words are split as readline splits them:
# at blanks, and with "=" a word of its own.
offers() {
  bash --norc --noprofile -c '
    shopt -s extglob progcomp
    source "$1" && source "$2" || exit 1
    line=$3
    read -ra COMP_WORDS <<<"${line//=/ = }"
    [[ $line == *" " || $line == *= ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE=$line COMP_POINT=${#line}
    _roseplot roseplot "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    printf "%s\n" "${COMPREPLY[@]}"
  ' offers "$helpers" "$completion" "$1" | sort
}

failures=0
# line | offers that must be among them (space-separated) | offers that must not
while IFS='|' read -r line wanted unwanted; do
  got=$(offers "$line")
  for w in $wanted; do
    grep -qxF -- "$w" <<<"$got" || { echo "FAIL: '$line' does not offer '$w'; it offers: $(echo $got)"; failures=$((failures + 1)); }
  done
  for w in $unwanted; do
    ! grep -qxF -- "$w" <<<"$got" || { echo "FAIL: '$line' offers '$w'; it offers: $(echo $got)"; failures=$((failures + 1)); }
  done
done <<'CASES'
roseplot --p|--plot --portrait --png|--help --scale
roseplot --plot |COM1 COM4 AUX LPT1 LPT3 PRN NUL CON - rose.hgl pictures|--png
roseplot --plot=|COM1 LPT1 - rose.hgl|
roseplot --plot lp|lpt1 lpt2 lpt3|LPT1 com1 rose.hgl
roseplot --plot C|COM1 COM2 CON|LPT1 rose.hgl
roseplot --plot r|rose.hgl|COM1
roseplot --png |rose.png rose.hgl pictures|COM1 --plot
roseplot --png=ro|rose.png rose.hgl|pictures
roseplot --pn -|-|COM1
roseplot --svg |rose.png pictures|COM1
roseplot --scale |1 8|0 9 rose.png
roseplot --xmin ||rose.png --plot
roseplot --amp ||rose.png --plot
roseplot --turns=||rose.png --plot
roseplot --st|--step|--scale --svg
roseplot --fr|--frequency|
roseplot --portrait --|--plot --png --help --version|
roseplot |--plot --xmin|rose.png
CASES

# "--" offers every option roseplot --help lists, and nothing else.
listed=$("$roseplot" --help | grep -oE '^ +--[a-z-]+' | tr -d ' ' | sort)
offered=$(offers "roseplot --")
if [ "$listed" != "$offered" ]; then
  echo "FAIL: '--' offers $(echo $offered), roseplot --help lists $(echo $listed)"
  failures=$((failures + 1))
fi

[ "$failures" -eq 0 ] || exit 1
echo "the bash completion offers the options, the devices and the files"
