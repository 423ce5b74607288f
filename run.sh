#!/usr/bin/env bash
# Builds roseplot and runs it.
#
# On a desktop the picture appears in a 640 x 480 window; any key ends the
# run. Without a display the program saves the picture as a PNG instead
# (roseplot --png): where the arguments' --png says, else in the checkout's
# build/roseplot.png; once it is saved, its place is printed on the
# standard error. Arguments are passed on to roseplot (see roseplot
# --help), which runs in the caller's folder: the names it is given are
# the caller's. The build is the checkout's. The exit code is roseplot's.
#
# ./run.sh --web [PORT] builds the page instead and serves it on localhost.
set -euo pipefail
caller_dir=$PWD
cd "$(dirname "$0")"

# --web [PORT]: builds the page and serves it on localhost (port 8000
# unless given) until Ctrl+C.
if [ "${1:-}" = "--web" ]; then
  port="${2:-8000}"
  scripts/build-web.sh
  # Gzipped, and the versioned scripts and core kept by the browser.
  exec python3 web/serve.py --port "$port" build/web/page
fi

scripts/install-deps.sh --run
# The program alone, without its tests (./test.sh builds those), in a tree
# of its own; configured when it is not yet: a tree that is there
# reconfigures itself at the build when its CMake files have changed.
echo "Building roseplot in build/program" >&2
[ -f build/program/CMakeCache.txt ] || cmake --preset program >/dev/null
cmake --build --preset program -j "$(nproc)" >/dev/null

program=$PWD/build/program/program/roseplot
default_picture=$PWD/build/roseplot.png
cd "$caller_dir"

# An X display that takes the connection and never answers (a dead
# `ssh -X` forwarding) is no desktop: it is given as long as the program
# gives it.
if [ -n "${WAYLAND_DISPLAY:-}" ] ||
   { [ -n "${DISPLAY:-}" ] && timeout -k 1 2 xdpyinfo >/dev/null 2>&1; }; then
  exec "$program" "$@"
fi

# The picture's file: the last --png of the arguments, read as the program
# reads them (a value after "=" or as the next argument, an option named
# by any beginning of its name), or else the checkout's. The options are
# the program's, as its help lists them: "--name=" takes a value. A run for
# the SVG alone needs no picture: it is left as it is.
program_options=$("$program" --help | grep -oE '^ +--[a-z-]+=?' | tr -d ' ')
picture=""
svg=""
value_of=""
for argument in "$@"; do
  if [ -n "$value_of" ]; then
    [ "$value_of" = --png ] && picture=$argument
    [ "$value_of" = --svg ] && svg=$argument
    value_of=""
    continue
  fi
  [ "$argument" = -- ] && break
  name=${argument%%=*}
  for option in $program_options; do
    takes_value=false
    [ "${option%=}" != "$option" ] && takes_value=true
    option=${option%=}
    if [ "${#name}" -gt 2 ] && [ "${option#"$name"}" != "$option" ]; then
      if [ "$name" = "$argument" ]; then
        "$takes_value" && value_of=$option
      elif [ "$option" = --png ]; then
        picture=${argument#*=}
      elif [ "$option" = --svg ]; then
        svg=${argument#*=}
      fi
      break
    fi
  done
done
if [ -z "$picture" ] && [ -n "$svg" ]; then
  exec "$program" "$@"
fi
options=()
if [ -z "$picture" ]; then
  picture=$default_picture
  options=(--png "$picture")
fi

# A picture is saved when its file is there and no older than the run
# (--help and --version write none).
stamp=$(mktemp)
trap 'rm -f "$stamp"' EXIT
status=0
"$program" "${options[@]}" "$@" || status=$?
if [ "$status" -eq 0 ] && [ "$picture" != - ] && [ -f "$picture" ] && ! [ "$stamp" -nt "$picture" ]; then
  echo "No desktop: the picture is saved in $picture" >&2
fi
exit "$status"
