#!/usr/bin/env bash
# Whole-process time of `roseplot --svg` alone against `roseplot --png` of
# the same run (the program's own settings), their peak memory (the largest
# resident set, by GNU time) and the size of the SVG. The two are timed in
# one run: by hyperfine when it is installed, otherwise by the shell, the
# two taking turns. Neither is given a display.
#
# Usage: bench/svg_compare.sh [ROSEPLOT [RUNS]]
#   ROSEPLOT  the program (default build/release/program/roseplot)
#   RUNS      runs of each, at least 20 (default 300)
#
# Needs /usr/bin/time (Debian's time) for the memory; without it the memory
# is not measured. This is a benchmark, not a test: it prints the numbers
# and the targets beside them, and fails only when the program does not do
# its job.
set -euo pipefail

. "$(dirname "$0")/arguments.sh" svg_compare.sh 300 "$@"
time_target=1.5
size_target=40960

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
unset DISPLAY WAYLAND_DISPLAY

if ! "$roseplot" --svg rose.svg || ! "$roseplot" --png rose.png; then
  echo "svg_compare.sh: the program did not write its SVG and PNG" >&2
  exit 1
fi
svg_bytes=$(wc -c <rose.svg)

svg=("$roseplot" --svg "$work/a.svg")
png=("$roseplot" --png "$work/a.png")

. "$root/bench/time_pair.sh"
time_pair "$runs" svg png
svg_ms=$first_ms
png_ms=$second_ms

# The largest resident set of a run, in KiB: the median of a few runs.
peak() { for _ in 1 2 3 4 5; do /usr/bin/time -f %M "$@" 2>&1 >/dev/null; done | median; }

printf '%-24s %8.2f ms\n' "roseplot --svg" "$svg_ms" "roseplot --png" "$png_ms"
printf '%-24s %8.2f    (target: at most %s; %s)\n' "ratio" \
  "$(awk -v a="$svg_ms" -v b="$png_ms" 'BEGIN {print a / b}')" "$time_target" "$how"
if [ -x /usr/bin/time ]; then
  printf '%-24s %8d KiB\n' "peak memory --svg" "$(peak "${svg[@]}")" \
    "peak memory --png" "$(peak "${png[@]}")"
else
  echo "peak memory: not measured (no /usr/bin/time; Debian's package time)"
fi
printf '%-24s %8d bytes (target: under %d)\n' "SVG size" "$svg_bytes" "$size_target"
