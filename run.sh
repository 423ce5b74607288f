#!/usr/bin/env bash
# Builds roseplot and runs it.
#
# On a desktop the picture appears in a 640 x 480 window; any key ends the
# run. Without a display the program saves the picture as a PNG instead
# (roseplot --png) and the PNG's place is printed. Arguments are passed on
# to roseplot (see roseplot --help). The exit code is roseplot's.
#
# ./run.sh --web [PORT] builds the page instead and serves it on localhost.
set -euo pipefail
cd "$(dirname "$0")"

# --web [PORT]: builds the page and serves it on localhost (port 8000
# unless given) until Ctrl+C.
if [ "${1:-}" = "--web" ]; then
  port="${2:-8000}"
  scripts/build-web.sh
  echo "roseplot's page: http://localhost:$port/ (Ctrl+C ends the server)"
  exec python3 -m http.server "$port" --bind 127.0.0.1 --directory build/web/page
fi

scripts/install-deps.sh --run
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
