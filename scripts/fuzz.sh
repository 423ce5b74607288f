#!/usr/bin/env bash
# Fuzzes one target of the fuzz build for a while:
#
#   scripts/fuzz.sh [--save-seeds] TARGET [SECONDS]
#
# TARGET is a file of tests/fuzz without .cpp (command_line, terminal_bytes,
# plot_names, ...); SECONDS defaults to 600. Builds the fuzz preset when
# needed (build/fuzz), then runs fuzz_TARGET from its working corpus,
# build/fuzz/fuzzing/TARGET/corpus, and the committed seeds. What it finds
# stays in the working corpus, merged to the inputs that matter after every
# run, so that the next run goes on from there. --save-seeds adds the
# smallest few of the new inputs that reach what the seeds do not to the
# committed seed corpus, tests/fuzz/corpus/TARGET, which is kept small.
#
# On a crash, a sanitizer's report or a failed check the input is kept in
# build/fuzz/fuzzing/TARGET/crashes/ and the command that replays it is
# printed; the exit status is then 1.
set -euo pipefail
cd "$(dirname "$0")/.."

save_seeds=0
if [ "${1:-}" = "--save-seeds" ]; then
  save_seeds=1
  shift
fi
if [ $# -lt 1 ] || [ $# -gt 2 ]; then
  echo "usage: scripts/fuzz.sh [--save-seeds] TARGET [SECONDS]" >&2
  exit 2
fi
target=$1
seconds=${2:-600}
seeds=tests/fuzz/corpus/$target
if [ ! -f "tests/fuzz/$target.cpp" ] || [ ! -d "$seeds" ]; then
  echo "scripts/fuzz.sh: no fuzz target '$target' (tests/fuzz/$target.cpp and $seeds)" >&2
  exit 2
fi

[ -f build/fuzz/CMakeCache.txt ] || cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target "fuzz_$target" -j "$(nproc)" >/dev/null
# The command line's dictionary is made by the build from roseplot --help.
cmake --build --preset fuzz --target command_line_dictionary >/dev/null
program=build/fuzz/tests/fuzz/fuzz_$target
work=build/fuzz/fuzzing/$target
mkdir -p "$work/corpus" "$work/crashes"
options=()
for dictionary in "tests/fuzz/$target.dict" "build/fuzz/tests/fuzz/$target.dict"; do
  [ -f "$dictionary" ] && options+=("-dict=$dictionary")
done

echo "== fuzz_$target for $seconds s, corpus $work/corpus =="
status=0
"$program" "${options[@]}" -max_total_time="$seconds" -timeout=25 -print_final_stats=1 \
  -artifact_prefix="$work/crashes/" "$work/corpus" "$seeds" 2>"$work/last-run.log" || status=$?
grep -E '^#[0-9]+.*(DONE|cov:)' "$work/last-run.log" | tail -n 1 || true
if [ "$status" -ne 0 ]; then
  grep -E 'ERROR|check failed|runtime error|SUMMARY' "$work/last-run.log" | head -n 5 >&2 || true
  found=$(grep -o "Test unit written to .*" "$work/last-run.log" | tail -n 1 | sed 's/Test unit written to //')
  echo "fuzz_$target failed; the whole log is $work/last-run.log" >&2
  if [ -n "$found" ]; then
    echo "the input is kept: $found" >&2
    echo "replay it: $program $found" >&2
  fi
  exit 1
fi

# The working corpus merged to the inputs that reach something new.
rm -rf "$work/merged"
mkdir "$work/merged"
"$program" -merge=1 "$work/merged" "$work/corpus" 2>"$work/merge.log"
rm -rf "$work/corpus"
mv "$work/merged" "$work/corpus"
echo "working corpus: $(find "$work/corpus" -type f | wc -l) inputs"

if [ "$save_seeds" -eq 1 ]; then
  # What the seeds do not reach, the smallest inputs first, a few of them.
  rm -rf "$work/seeds"
  cp -r "$seeds" "$work/seeds"
  "$program" -merge=1 "$work/seeds" "$work/corpus" 2>"$work/merge-seeds.log"
  added=0
  while IFS= read -r file; do
    [ "$added" -lt 8 ] || break
    name=$(basename "$file")
    [ -e "$seeds/$name" ] && continue
    cp "$file" "$seeds/$name"
    added=$((added + 1))
  done < <(find "$work/seeds" -type f -printf '%s %p\n' | sort -n | cut -d' ' -f2-)
  rm -rf "$work/seeds"
  echo "seed corpus $seeds: $added inputs added"
fi
