#!/usr/bin/env bash
# The long run of the fuzz targets, each from its committed seeds alone:
#
#   bench/fuzz_reach.sh [-t SECONDS] [-n RUNS] [TARGET...]
#
# Runs every target given (all of tests/fuzz by default), in parallel, one
# process each, for SECONDS (default 600) or RUNS executions (default
# 10000000), whichever comes first, and prints for each the executions,
# the executions per second and the coverage reached at the end (libFuzzer's
# cov: edges and ft: features), so that a change that slows a target or
# shrinks its reach shows. Builds the fuzz preset when needed (build/fuzz);
# works in build/fuzz/reach/TARGET, begun afresh on each run. The exit
# status is 1 when a target crashed, a sanitizer reported or a check failed;
# the input is then kept in build/fuzz/reach/TARGET/ and named.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=600
runs=10000000
while getopts "t:n:" option; do
  case $option in
    t) seconds=$OPTARG ;;
    n) runs=$OPTARG ;;
    *) echo "usage: bench/fuzz_reach.sh [-t SECONDS] [-n RUNS] [TARGET...]" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for seeds in tests/fuzz/corpus/*/; do
    name=$(basename "$seeds")
    [ -f "tests/fuzz/$name.cpp" ] && targets+=("$name")
  done
fi

[ -f build/fuzz/CMakeCache.txt ] || cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)" --target "${targets[@]/#/fuzz_}" >/dev/null

pids=()
for target in "${targets[@]}"; do
  work=build/fuzz/reach/$target
  rm -rf "$work"
  mkdir -p "$work/corpus"
  options=()
  for dictionary in "tests/fuzz/$target.dict" "build/fuzz/tests/fuzz/$target.dict"; do
    [ -f "$dictionary" ] && options+=("-dict=$dictionary")
  done
  build/fuzz/tests/fuzz/fuzz_"$target" "${options[@]}" -max_total_time="$seconds" -runs="$runs" \
    -timeout=25 -print_final_stats=1 -artifact_prefix="$work/" \
    "$work/corpus" "tests/fuzz/corpus/$target" >"$work/log" 2>&1 &
  pids+=($!)
done
echo "fuzzing ${targets[*]} for ${seconds} s or ${runs} runs each ($(nproc) cores)"

failed=0
printf '%-16s %12s %8s %10s %8s %8s %8s  %s\n' target runs seconds exec/s cov ft corpus result
for i in "${!targets[@]}"; do
  target=${targets[$i]}
  log=build/fuzz/reach/$target/log
  status=0
  wait "${pids[$i]}" || status=$?
  last=$(grep -E '^#[0-9]+' "$log" | tail -n 1)
  executed=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  took=$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$log")
  field() { sed -n "s|.* $1: *\([^ ]*\).*|\1|p" <<<"$last"; }
  result=ok
  if [ "$status" -ne 0 ]; then
    result="FAILED: $(grep -o 'Test unit written to .*' "$log" | sed 's/Test unit written to //' | tail -n 1) (log $log)"
    failed=1
  fi
  printf '%-16s %12s %8s %10s %8s %8s %8s  %s\n' "$target" "${executed:-?}" "${took:-?}" \
    "$(field exec/s)" "$(field cov)" "$(field ft)" "$(field corp | cut -d/ -f1)" "$result"
done
exit "$failed"
