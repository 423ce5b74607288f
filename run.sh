#!/usr/bin/env bash
# Builds roseplot and runs it.
#
# On a desktop the picture appears in a 640 x 480 window; any key ends the
# run. Without a display the program runs on a virtual one (Xvfb): once the
# picture is complete, what the window shows is saved as a PNG, a key press
# ends the run, and the PNG's place is printed. The exit code is roseplot's.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target roseplot window_snapshot >/dev/null

program=build/release/program/roseplot
title="roseplot - press a key"

if [ -n "${WAYLAND_DISPLAY:-}" ] || { [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; }; then
  exec "$program"
fi

picture="$PWD/build/roseplot.png"
display_number=$(mktemp)
xvfb=""
program_pid=""
cleanup() {
  if [ -n "$program_pid" ]; then kill "$program_pid" 2>/dev/null || true; fi
  if [ -n "$xvfb" ]; then kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null || true; fi
  rm -f "$display_number"
}
trap cleanup EXIT

# Xvfb takes a free display number and writes it once it accepts clients.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$display_number" \
  >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 200); do
  [ -s "$display_number" ] && break
  sleep 0.05
done
if [ ! -s "$display_number" ]; then
  echo "run.sh: the virtual display (Xvfb) did not start" >&2
  exit 1
fi
export DISPLAY=":$(head -n 1 "$display_number")"
echo "No desktop: roseplot runs on the virtual display $DISPLAY."

"$program" </dev/null &
program_pid=$!
# The title changes once the picture is complete and the program waits.
until xdotool search --name "^$title\$" >/dev/null 2>&1; do
  kill -0 "$program_pid" 2>/dev/null || break
  sleep 0.05
done
saved=no
if kill -0 "$program_pid" 2>/dev/null; then
  build/release/tests/window_snapshot "$title" "$picture" 5 && saved=yes
  # The key press a user would make, through the display's keyboard.
  window=$(xdotool search --name "^$title\$" | head -n 1)
  xdotool windowfocus --sync "$window" key space
fi
status=0
wait "$program_pid" || status=$?
program_pid=""
if [ "$saved" = yes ]; then
  echo "The picture is saved in $picture"
fi
exit "$status"
