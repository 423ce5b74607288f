#!/usr/bin/env bash
# The software extended real against the hardware one on x86, in one run:
# the whole run of the program without a display (--png and --plot, process
# start and the PNG included) and WorldLineTo's segments per second, each
# from the release build (x87) and the soft build, and their ratios.
# Builds both presets first. Usage: bench/extended_compare.sh [runs]
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-30}
for preset in release soft; do
  cmake --preset "$preset" -DROSEPLOT_BENCHMARKS=ON >/dev/null  # (./test.sh's soft build has none)
  cmake --build --preset "$preset" -j "$(nproc)" --target roseplot geometry_bench >/dev/null
done
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

# The median wall time of a whole run, in milliseconds.
whole_run() {
  local binary=$1
  for ((i = 0; i < runs; i++)); do
    local start end
    start=$(date +%s%N)
    "$binary" --png "$out/rose.png" --plot "$out/rose.hgl" </dev/null >/dev/null
    end=$(date +%s%N)
    echo $(((end - start) / 1000))
  done | sort -n | awk '{a[NR] = $1} END {printf "%.2f", a[int((NR + 1) / 2)] / 1000}'
}

# WorldLineTo's segments per second, in millions.
segments() {
  "$1" --benchmark_filter=BM_WorldLineToShortSegments --benchmark_repetitions=5 \
    --benchmark_report_aggregates_only=true --benchmark_format=json 2>/dev/null |
    awk -F: '/"name": "BM_WorldLineToShortSegments_median"/ {m = 1}
             m && /"items_per_second"/ {gsub(/[ ,]/, "", $2); printf "%.2f", $2 / 1e6; exit}'
}

hw_run=$(whole_run build/release/program/roseplot)
sw_run=$(whole_run build/soft/program/roseplot)
hw_seg=$(segments build/release/bench/geometry_bench)
sw_seg=$(segments build/soft/bench/geometry_bench)
printf '%-28s %12s %12s %8s\n' "" "x87" "soft" "soft/x87"
printf '%-28s %12s %12s %8.2f\n' "whole run, ms (median of $runs)" "$hw_run" "$sw_run" \
  "$(awk -v a="$sw_run" -v b="$hw_run" 'BEGIN {print a / b}')"
printf '%-28s %12s %12s %8.2f\n' "WorldLineTo, M segments/s" "$hw_seg" "$sw_seg" \
  "$(awk -v a="$sw_seg" -v b="$hw_seg" 'BEGIN {print a / b}')"
