#!/usr/bin/env bash
# Whole-process time and peak memory of roseplot against gnuplot drawing the
# same rose, R = 3.5 cos(7t) in 315 steps of t from 0 to 2 pi, with frame,
# axes, ticks and the legend's text:
#
#   png   roseplot --png a.png               against gnuplot's png terminal, 640 x 480
#   plot  roseplot --plot f.hgl --png a.png  against gnuplot's hpgl terminal
#
# The runs are interleaved, the order of the two programs swapped every other
# round. Neither program is given a display. Each run's time is taken by the
# shell around the process, its peak resident memory by /usr/bin/time.
#
# Usage: bench/gnuplot_compare.sh [ROSEPLOT [RUNS]]
#   ROSEPLOT  the program (default build/release/program/roseplot)
#   RUNS      runs of each program in each comparison, at least 20 (default 20)
#
# gnuplot-nox and time are installed with apt-get when missing (sudo when not
# root). This is a benchmark, not a test: it prints the figures and the
# targets beside them, and fails only when a program does not do its job.
set -euo pipefail

. "$(dirname "$0")/arguments.sh" gnuplot_compare.sh 20 "$@"

. "$root/scripts/script-common.sh"
tools=()
command -v gnuplot >/dev/null 2>&1 || tools+=(gnuplot-nox)
[ -x /usr/bin/time ] || tools+=(time)
[ ${#tools[@]} -eq 0 ] || install_missing "${tools[@]}" >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# The same picture for gnuplot: roseplot's world window (x from -7 to about
# 6.52, y from -5 to 4.85 at 2 cm per unit), both axes, ticks every 1 and 5,
# and the six legend lines at the top left.
cat >rose.gp <<'EOF'
set polar
set angles radians
set samples 315
set trange [0:2*pi]
set xrange [-7:6.52]
set yrange [-5:4.85]
unset key
set border
set xzeroaxis
set yzeroaxis
set xtics axis 5
set mxtics 5
set ytics axis 5
set mytics 5
unset rtics
set label 1 " Rhodonea, Grandi 1723" at graph 0.01, 0.97
set label 2 " R := a*cos(m*t)" at graph 0.01, 0.93
set label 3 " X := R*COS(T),   Y := R*SIN(T)" at graph 0.01, 0.89
set label 4 " a:=3.5,  m:=7.0  " at graph 0.01, 0.85
set label 5 " Weltgrenzen: X von -7.0 bis 6.52, Y von -5.0 bis 4.85" at graph 0.01, 0.81
set label 6 " 1 Einheit entspricht 2.0  cm" at graph 0.01, 0.77
plot 3.5*cos(7*t)
EOF
{ echo "set terminal png size 640,480"; echo "set output 'g.png'"; cat rose.gp; } >png.gp
{ echo "set terminal hpgl"; echo "set output 'g.hgl'"; cat rose.gp; } >hpgl.gp

# Runs a command once without a display; appends its time in milliseconds to
# the file $1.ms and its peak memory in KiB to $1.kib. Fails when the command
# does or when it leaves its output file ($2) missing or empty.
measure() {
  local name=$1 output=$2
  shift 2
  rm -f "$output"
  local start=$EPOCHREALTIME status=0
  env -u DISPLAY -u WAYLAND_DISPLAY /usr/bin/time -f %M -o "$name.mem" "$@" \
    >"$name.out" 2>"$name.err" || status=$?
  local end=$EPOCHREALTIME
  if [ "$status" -ne 0 ] || [ ! -s "$output" ]; then
    echo "gnuplot_compare.sh: '$*' failed (exit $status):" >&2
    head -n 5 "$name.out" "$name.err" >&2
    exit 1
  fi
  awk -v s="${start/,/.}" -v e="${end/,/.}" 'BEGIN { printf "%.3f\n", (e - s) * 1000 }' \
    >>"$name.ms"
  tail -n 1 "$name.mem" >>"$name.kib"
}

# min median max of the numbers in a file.
summary() { sort -g "$1" | awk '{ v[NR] = $1 } END { printf "%s %s %s\n", v[1], v[int((NR + 1) / 2)], v[NR] }'; }

# One comparison: a label, the target quotient of the medians, the target
# peak in KiB (0 for none), then the two commands as "roseplot-output
# roseplot-args... --- gnuplot-output gnuplot-args...".
compare() {
  local label=$1 target=$2 memory_target=$3
  shift 3
  local ours=() theirs=() seen=no
  for a in "$@"; do
    if [ "$a" = "---" ]; then seen=yes; elif [ $seen = no ]; then ours+=("$a"); else theirs+=("$a"); fi
  done
  rm -f "$label-roseplot".* "$label-gnuplot".*
  for ((i = 0; i < runs; i++)); do
    if ((i % 2 == 0)); then
      measure "$label-roseplot" "${ours[@]}"
      measure "$label-gnuplot" "${theirs[@]}"
    else
      measure "$label-gnuplot" "${theirs[@]}"
      measure "$label-roseplot" "${ours[@]}"
    fi
  done
  read -r r_min r_med r_max < <(summary "$label-roseplot.ms")
  read -r g_min g_med g_max < <(summary "$label-gnuplot.ms")
  local r_peak g_peak
  r_peak=$(sort -n "$label-roseplot.kib" | tail -n 1)
  g_peak=$(sort -n "$label-gnuplot.kib" | tail -n 1)
  awk -v label="$label" -v runs="$runs" -v target="$target" -v mt="$memory_target" \
    -v rmin="$r_min" -v rmed="$r_med" -v rmax="$r_max" -v rpeak="$r_peak" \
    -v gmin="$g_min" -v gmed="$g_med" -v gmax="$g_max" -v gpeak="$g_peak" 'BEGIN {
      printf "\n%-26s min ms  median ms   max ms   peak MiB\n", label " (" runs " runs each)"
      printf "  roseplot           %9.2f  %9.2f %9.2f  %9.2f\n", rmin, rmed, rmax, rpeak / 1024
      printf "  gnuplot            %9.2f  %9.2f %9.2f  %9.2f\n", gmin, gmed, gmax, gpeak / 1024
      ratio = rmed / gmed
      printf "  roseplot/gnuplot, medians: %.3f   target at most %.3f: %s\n", ratio, target,
             ratio <= target ? "met" : "MISSED"
      printf "  roseplot/gnuplot, peaks:   %.3f\n", rpeak / gpeak
      if (mt > 0)
        printf "  roseplot peak %.2f MiB     target under %.0f MiB: %s\n", rpeak / 1024, mt / 1024,
               rpeak < mt ? "met" : "MISSED"
    }'
}

echo "roseplot: $roseplot"
echo "gnuplot:  $(command -v gnuplot) ($(gnuplot --version))"

compare png 0.3333333 8192 \
  a.png "$roseplot" --png a.png --- \
  g.png gnuplot -d png.gp
compare plot 0.5 0 \
  f.hgl "$roseplot" --plot f.hgl --png a.png --- \
  g.hgl gnuplot -d hpgl.gp
