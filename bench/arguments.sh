# The whole-process benchmarks' two arguments, read alike by each:
#   [ROSEPLOT [RUNS]]  the program (default build/release/program/roseplot)
#                      and the runs of each program, at least 20.
# Sourced with the script's name, the default number of runs and the
# script's arguments; sets root (the checkout), roseplot (an absolute name)
# and runs, or ends the script with exit status 2.
#   . "$(dirname "$0")/arguments.sh" name.sh DEFAULT_RUNS "$@"
bench_name=$1
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
roseplot=${3:-$root/build/release/program/roseplot}
runs=${4:-$2}
if ! [[ "$runs" =~ ^[0-9]+$ ]] || [ "$runs" -lt 20 ]; then
  echo "$bench_name: RUNS must be a whole number of at least 20, not '$runs'" >&2
  exit 2
fi
if [ ! -x "$roseplot" ]; then
  echo "$bench_name: no program at $roseplot (build it first)" >&2
  exit 2
fi
roseplot=$(cd "$(dirname "$roseplot")" && pwd)/$(basename "$roseplot")
