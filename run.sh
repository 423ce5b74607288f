#!/usr/bin/env bash
# Builds roseplot and runs it.
#
# On a desktop the picture appears in a 640 x 480 window; any key ends the
# run. Without a display the program saves the picture as a PNG instead
# (roseplot --png) and the PNG's place is printed. Arguments are passed on
# to roseplot (see roseplot --help). The exit code is roseplot's.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target roseplot >/dev/null

program=build/release/program/roseplot

if [ -n "${WAYLAND_DISPLAY:-}" ] || { [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; }; then
  exec "$program" "$@"
fi

picture="$PWD/build/roseplot.png"
status=0
"$program" --png "$picture" "$@" || status=$?
if [ "$status" -eq 0 ]; then
  echo "No desktop: the picture is saved in $picture"
fi
exit "$status"
