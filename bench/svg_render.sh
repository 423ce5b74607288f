#!/usr/bin/env bash
# What a renderer makes of the plot's SVG at 1000 turns: the SVG's size, and
# rsvg-convert's time and largest resident set (GNU time's %e and %M, the
# median of a few runs) to draw it as a PNG. Given a second program, an
# earlier build, its SVG of the same run is measured beside it.
#
# Usage: bench/svg_render.sh [ROSEPLOT [RUNS [EARLIER]]]
#   ROSEPLOT  the program (default build/release/program/roseplot)
#   RUNS      renderings of each SVG (default 3)
#   EARLIER   another build of the program to compare with (default none)
#
# Needs rsvg-convert (librsvg2-bin) and /usr/bin/time (Debian's time). This
# is a benchmark, not a test: it prints the numbers and the targets beside
# them (at most half the earlier SVG's size, time and memory), and fails
# only when a program or the renderer does not do its job.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
roseplot=${1:-$root/build/release/program/roseplot}
runs=${2:-3}
earlier=${3:-}
if ! [[ "$runs" =~ ^[0-9]+$ ]] || [ "$runs" -lt 1 ]; then
  echo "svg_render.sh: RUNS must be a whole number of at least 1, not '$runs'" >&2
  exit 2
fi
for tool in rsvg-convert /usr/bin/time; do
  if ! command -v "$tool" >/dev/null; then
    echo "svg_render.sh: $tool is missing (librsvg2-bin, time)" >&2
    exit 2
  fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unset DISPLAY WAYLAND_DISPLAY

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# measure NAME PROGRAM: prints NAME, the SVG's bytes, the median seconds and
# the median KiB of rsvg-convert; sets bytes, seconds and kib.
measure() {
  local name=$1 program=$2 svg=$work/$1.svg
  if ! "$program" --turns 1000 --svg "$svg"; then
    echo "svg_render.sh: $program did not write its SVG" >&2
    exit 1
  fi
  bytes=$(wc -c <"$svg")
  local times=() kibs=() i
  for ((i = 0; i < runs; i++)); do
    read -r t k < <(/usr/bin/time -f '%e %M' rsvg-convert -o "$work/$name.png" "$svg" 2>&1 >/dev/null |
      tail -n 1)
    times+=("$t")
    kibs+=("$k")
  done
  seconds=$(printf '%s\n' "${times[@]}" | median)
  kib=$(printf '%s\n' "${kibs[@]}" | median)
  printf '%-10s SVG %10d bytes   rsvg-convert %7.2f s %9d KiB\n' "$name" "$bytes" "$seconds" "$kib"
}

measure now "$roseplot"
if [ -n "$earlier" ]; then
  now_bytes=$bytes now_seconds=$seconds now_kib=$kib
  measure earlier "$earlier"
  awk -v b="$now_bytes" -v B="$bytes" -v s="$now_seconds" -v S="$seconds" \
    -v k="$now_kib" -v K="$kib" 'BEGIN {
      printf "now / earlier: size %.2f, time %.2f, memory %.2f (targets: at most 0.5 each)\n",
        b / B, (S > 0 ? s / S : 0), k / K }'
fi
