#!/usr/bin/env bash
# The Windows program (roseplot.exe, cross-built with mingw-w64) under Wine
# against this machine's program: the whole-process time of --png, Wine's
# start included, in a Wine prefix that is made beforehand (an initialised
# prefix: a new one takes seconds to make, once), and the size of the
# stripped .exe that users get in the zip. Targets: within 3 times the
# Linux program's time, under 2 MB.
#
# Uses the programs of scripts/test-windows.sh (build/windows, its zip) and
# its host build (ROSEPLOT_HOST_BUILD, build/release unless set).
# Usage: bench/windows_wine.sh [runs]
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-20}
build=build/windows
host="${ROSEPLOT_HOST_BUILD:-build/release}"
exe=$build/program/roseplot.exe
linux=$host/program/roseplot
[[ -x $exe && -x $linux ]] || {
  echo "$exe or $linux is missing: run scripts/test-windows.sh first"
  exit 1
}
wine=/usr/lib/wine/wine64
[[ -x $wine ]] || wine=$(command -v wine64) || {
  echo "wine64 is missing: run scripts/install-deps.sh"
  exit 1
}
cmake --build "$build" --target windows_zip >/dev/null
stripped=$build/windows-zip/program/roseplot.exe
exe=$(realpath "$exe")
linux=$(realpath "$linux")

out=$(mktemp -d)
trap 'WINEPREFIX="$out/prefix" "$(dirname "$wine")/wineserver" -k 2>/dev/null || true; rm -rf "$out"' EXIT
export WINEPREFIX="$out/prefix" WINEDEBUG=-all
"$wine" wineboot -i >/dev/null 2>&1
# One run first: the prefix's server is up, and what Wine loads is cached.
cd "$out"
"$wine" "$exe" --png w.png
cmp -s w.png "$OLDPWD/docs/roseplot.png" || {
  echo "roseplot.exe --png does not write docs/roseplot.png"
  exit 1
}

# Wine's own start, for scale: a Windows program that does nothing, linked
# as roseplot.exe is.
echo 'int main() { return 0; }' >empty.c
x86_64-w64-mingw32-gcc-posix -O2 -static empty.c -o empty.exe

. "$OLDPWD/bench/time_pair.sh"
windows_command=("$wine" "$exe" --png w.png)
linux_command=("$linux" --png l.png)
time_pair "$runs" windows_command linux_command
ratio=$(awk -v w="$first_ms" -v l="$second_ms" 'BEGIN {printf "%.1f", w / l}')
windows_ms=$first_ms
linux_ms=$second_ms
empty_command=("$wine" "$out/empty.exe")
time_pair "$runs" empty_command linux_command
empty_ms=$first_ms
size=$(stat -c %s "$OLDPWD/$stripped")
echo "--png, whole process ($how):"
echo "  wine64 roseplot.exe  $windows_ms ms"
echo "  roseplot (Linux)     $linux_ms ms"
echo "  ratio                $ratio (target: at most 3)"
echo "  wine64 empty.exe     $empty_ms ms (Wine's start and end alone)"
echo "roseplot.exe stripped: $size bytes (target: under 2 MB, 2097152 bytes)"
