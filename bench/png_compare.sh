#!/usr/bin/env bash
# Whole-process time of `roseplot --png` against png_only (bench/png_only.c),
# a process that does nothing but write the same 640 x 480 4-bit PNG with
# libpng from rows that are ready: the ratio is what drawing the picture,
# the program's start and its way of writing the file cost on top of the
# PNG itself. Both outputs are checked to be the same bytes first. The two
# are timed in one run: by hyperfine when it is installed, otherwise by the
# shell, the two taking turns. Neither is given a display.
#
# Usage: bench/png_compare.sh [ROSEPLOT [RUNS]]
#   ROSEPLOT  the program (default build/release/program/roseplot)
#   RUNS      runs of each program, at least 20 (default 300)
#
# Needs cc, libpng's header (libpng-dev) and python3, which takes the rows
# out of the program's PNG. This is a benchmark, not a test: it prints the
# times, their ratio and the target beside it, and fails only when a program
# does not do its job.
set -euo pipefail

. "$(dirname "$0")/arguments.sh" png_compare.sh 300 "$@"
target=1.5

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
unset DISPLAY WAYLAND_DISPLAY

cc -O2 -Wall -Wextra -o png_only "$root/bench/png_only.c" -lpng
"$roseplot" --png rose.png
python3 - rose.png rows <<'EOF'
# The rows of a PNG of 480 rows of 320 bytes, none of them filtered.
import struct, sys, zlib
data, at, idat = open(sys.argv[1], "rb").read(), 8, b""
while at < len(data):
    size, kind = struct.unpack(">I4s", data[at:at + 8])
    if kind == b"IDAT":
        idat += data[at + 8:at + 8 + size]
    at += 12 + size
raw = zlib.decompress(idat)
rows = [raw[y * 321:(y + 1) * 321] for y in range(480)]
if len(raw) != 480 * 321 or any(row[0] != 0 for row in rows):
    sys.exit("png_compare.sh: the PNG's rows are not 480 unfiltered rows of 320 bytes")
open(sys.argv[2], "wb").write(b"".join(row[1:] for row in rows))
EOF
./png_only rows only.png
if ! cmp -s rose.png only.png; then
  echo "png_compare.sh: png_only does not write the program's PNG" >&2
  exit 1
fi

program=("$roseplot" --png "$work/a.png")
only=("$work/png_only" "$work/rows" "$work/b.png")

. "$root/bench/time_pair.sh"
time_pair "$runs" program only
program_ms=$first_ms
only_ms=$second_ms

printf '%-24s %8.2f ms\n' "roseplot --png" "$program_ms" "png_only" "$only_ms"
printf '%-24s %8.2f    (target: at most %s; %s)\n' "ratio" \
  "$(awk -v a="$program_ms" -v b="$only_ms" 'BEGIN {print a / b}')" "$target" "$how"
