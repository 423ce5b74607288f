#!/usr/bin/env bash
# The program for 64-bit ARM under the emulator on this machine, in one run:
#   window  from the start of qemu-aarch64 to the complete picture in the
#           window (its title says it waits for the key), on a virtual
#           display, the picture checked against docs/roseplot.png;
#   --png   the whole run without a display, process start included;
# each beside the same code built for x86-64 with the software extended
# real, run by the same emulator for x86-64 (qemu-x86_64): what the aarch64
# code costs against x86 code when both are emulated. The x86 program
# without the emulator is given for scale. Target: the picture in the
# window within 5 s.
#
# Uses the programs of scripts/test-aarch64.sh (build/aarch64-window) and
# its host build (ROSEPLOT_HOST_BUILD, build/release unless set), where it
# builds the tool that waits for the window; builds the x86 program with the software real
# in build/aarch64-x86-soft. Usage: bench/aarch64_emulated.sh [runs]
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-10}
arm=build/aarch64-window/program/roseplot
host="${ROSEPLOT_HOST_BUILD:-build/release}"
[[ -x $arm && -f $host/CMakeCache.txt ]] || {
  echo "$arm or $host is missing: run scripts/test-aarch64.sh first"
  exit 1
}
cmake --build "$host" -j "$(nproc)" --target window_snapshot >/dev/null
snapshot=$host/tests/window_snapshot
for tool in qemu-aarch64 qemu-x86_64 Xvfb pngtopnm; do
  command -v "$tool" >/dev/null || {
    echo "$tool is missing: run scripts/install-deps.sh and scripts/test-aarch64.sh"
    exit 1
  }
done
x86=build/aarch64-x86-soft
cmake -S . -B "$x86" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DROSEPLOT_EXTENDED=soft \
  -DROSEPLOT_TESTS=OFF -DROSEPLOT_BENCHMARKS=OFF >/dev/null
cmake --build "$x86" -j "$(nproc)" --target roseplot >/dev/null
x86=$x86/program/roseplot

out=$(mktemp -d)
server=""
trap '[[ -n $server ]] && kill "$server" 2>/dev/null; rm -rf "$out"' EXIT
Xvfb -displayfd 1 -screen 0 1024x768x24 -nolisten tcp -noreset >"$out/display" 2>/dev/null &
server=$!
for ((i = 0; i < 100; i++)); do
  [[ -s $out/display ]] && break
  sleep 0.1
done
[[ -s $out/display ]] || {
  echo "Xvfb did not start"
  exit 1
}
DISPLAY=":$(head -n 1 "$out/display")"
export DISPLAY
pngtopnm docs/roseplot.png >"$out/readme.ppm"

now_us() { echo $(($(date +%s%N) / 1000)); }
# The median of a series of microseconds, in milliseconds.
median() { sort -n | awk '{a[NR] = $1} END {printf "%.1f", a[int((NR + 1) / 2)] / 1000}'; }

# Microseconds from the start to the complete picture in the window, once;
# the picture must be the README's. SIGTERM ends the run.
window_run() {
  local start end program
  start=$(now_us)
  "$@" </dev/null >/dev/null &
  program=$!
  "$snapshot" "roseplot - press a key" "$out/window.png" 60 || {
    echo "no picture in the window from $*" >&2
    exit 1
  }
  end=$(now_us)
  if ! pngtopnm "$out/window.png" | cmp -s - "$out/readme.ppm"; then
    echo "the window of $* does not show docs/roseplot.png" >&2
    exit 1
  fi
  kill "$program"
  wait "$program" || true
  echo $((end - start))
}

# Microseconds of a whole --png run.
png_run() {
  local start end
  start=$(now_us)
  "$@" --png "$out/rose.png" </dev/null >/dev/null
  end=$(now_us)
  echo $((end - start))
}

series() {
  local kind=$1
  shift
  "$kind" "$@" >/dev/null # warms the caches
  for ((i = 0; i < runs; i++)); do "$kind" "$@"; done | median
}

win_arm=$(series window_run qemu-aarch64 "$arm")
win_x86=$(series window_run qemu-x86_64 "$x86")
win_native=$(series window_run "$x86")
png_arm=$(series png_run qemu-aarch64 "$arm")
png_x86=$(series png_run qemu-x86_64 "$x86")
png_native=$(series png_run "$x86")

ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", a / b}'; }
printf 'median of %d runs, ms     %14s %14s %8s %12s\n' "$runs" "aarch64 (qemu)" "x86-64 (qemu)" \
  "ratio" "x86-64"
printf '%-24s %14s %14s %8s %12s\n' "picture in the window" "$win_arm" "$win_x86" \
  "$(ratio "$win_arm" "$win_x86")" "$win_native"
printf '%-24s %14s %14s %8s %12s\n' "whole --png run" "$png_arm" "$png_x86" \
  "$(ratio "$png_arm" "$png_x86")" "$png_native"
echo "Target: the picture in the window of the aarch64 program within 5000 ms."
