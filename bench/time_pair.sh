# The whole-process times of two commands against each other, for the
# benchmarks that compare two: sourced, then
#
#   time_pair RUNS FIRST SECOND
#
# with FIRST and SECOND the names of two arrays that hold the commands. It
# sets first_ms and second_ms, the medians of RUNS runs of each in
# milliseconds, and how, which says how they were timed: by hyperfine when
# it is installed (five rounds of both, so that a change in the machine's
# load meets both alike; the medians are of every run), otherwise by the
# shell, the two taking turns. It works in the current folder.

# The median of the numbers on standard input.
median() { sort -n | awk '{a[NR] = $1} END {print (a[int((NR + 1) / 2)] + a[int(NR / 2) + 1]) / 2}'; }

time_pair() {
  local runs=$1
  local -n first_command=$2 second_command=$3
  if command -v hyperfine >/dev/null 2>&1; then
    for round in 1 2 3 4 5; do
      hyperfine -N --style none --warmup 5 --runs $(((runs + 4) / 5)) \
        --export-json "times-$round.json" "${first_command[*]}" "${second_command[*]}" >/dev/null
    done
    python3 - times-*.json >times.txt <<'PYTHON'
import json, statistics, sys
times = [[], []]
for name in sys.argv[1:]:
    for i, result in enumerate(json.load(open(name))["results"]):
        times[i] += result["times"]
for t in times:
    print(statistics.median(t) * 1000)
PYTHON
    { read -r first_ms; read -r second_ms; } <times.txt
    how="hyperfine, 5 rounds, median of $runs runs"
  else
    for ((i = 0; i < runs; i++)); do
      for which in first second; do
        local start end
        start=$(date +%s%N)
        if [ "$which" = first ]; then "${first_command[@]}"; else "${second_command[@]}"; fi
        end=$(date +%s%N)
        echo "$which $(((end - start) / 1000))"
      done
    done >times.txt
    first_ms=$(awk '$1 == "first" {print $2 / 1000}' times.txt | median)
    second_ms=$(awk '$1 == "second" {print $2 / 1000}' times.txt | median)
    how="the shell, taking turns, median of $runs runs"
  fi
}
