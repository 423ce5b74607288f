#!/usr/bin/env bash
# The zsh completion parses, and makes of the options that roseplot --help
# lists the arguments of _arguments, each option once with its action:
# ports, devices and files for --plot, the device profiles for --device,
# files or - for the other FILEs, and the numbers of a small range. The
# completion is run in zsh with _arguments, _call_program and compadd
# standing in for the completion system's.
#   tests/desktop/zsh_completion_test.sh COMPLETION ROSEPLOT
# Exit code 77 (skipped) without zsh.
set -uo pipefail
command -v zsh >/dev/null || { echo "zsh is not installed: skipped"; exit 77; }
completion=$1 roseplot=$2
zsh -n "$completion" || { echo "FAIL: zsh -n $completion"; exit 1; }
fail() { echo "FAIL: $*"; exit 1; }
# shellcheck disable=SC2016
run() {
  ROSEPLOT=$roseplot COMPLETION=$completion zsh -f -c '
    setopt extendedglob
    _arguments() { print -rl -- "$@" }
    _call_program() { shift; eval "$@" }
    compadd() { shift; print -rl -- "${(@P)1}" }
    words=($ROSEPLOT)
    source $COMPLETION
    if [[ $1 == devices ]]; then _roseplot_device_profiles; fi' zsh "$@"
}
choices=$(run) || fail "the completion ends with $?"
listed=$("$roseplot" --help | grep -oE '^ +--[a-z-]+' | tr -d ' ' | sort)
completed=$(grep -oE -- '^(\([^)]*\))?--[a-z-]+' <<<"$choices" | grep -oE -- '--[a-z-]+' | sort)
[ "$listed" = "$completed" ] ||
  fail "the completion offers $(echo $completed), roseplot --help lists $(echo $listed)"
for wanted in '--plot=\[.*\]:NAME:_roseplot_plot_names' '--png=\[.*\]:FILE:_roseplot_output_files' \
              '--device=\[.*\]:NAME:_roseplot_device_profiles' '--scale=\[.*\]:N:\(1 2 3 4 5 6 7 8\)' \
              '^\(- \*\)--help\[' '^--portrait\[plot in portrait orientation\]$'; do
  grep -qE -- "$wanted" <<<"$choices" || fail "no argument like $wanted in: $choices"
done
devices=$(run devices)
for device in default hp7475a hp7475a:a3 help; do
  grep -qx -- "$device" <<<"$devices" || fail "--device does not offer $device: $devices"
done
echo "the zsh completion parses and completes every option, with its values"
