#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing need,
# when any of them is missing, and the page test's npm modules. Uses sudo
# when not run as root. With --web the page's part alone is looked at:
# emscripten, npm, Chromium, Firefox and the test's modules; with --run what
# ./run.sh needs to build and run the program alone (the compiler, CMake,
# SDL 2, zlib); without an option everything (what ./test.sh needs).
set -euo pipefail
. "$(dirname "$0")/script-common.sh"

packages=(
  build-essential cmake pkg-config          # the build
  libsdl2-dev zlib1g-dev                    # the window and the PNG writer
  x11-utils                                 # run.sh's look at the display (xdpyinfo)
)
# The tests and the benchmarks: what ./run.sh needs none of.
[ "${1:-}" != "--run" ] && packages+=(
  libpng-dev                                # the tests' reader of the PNGs
  googletest libgtest-dev libgmock-dev libbenchmark-dev  # tests and benchmarks
  xvfb xfonts-base xauth xdotool            # the virtual display, keys and windows there
  libx11-dev                                # the tests' and tools' look at the window
  hp2xx                                     # an HP-GL viewer that checks the plot files
  strace                                    # counts the plot channel's system calls
  tmux                                      # a real terminal with job control for the tests
  libmpfr-dev                               # the tests' reference for sine and cosine
  librsvg2-bin libexpat1-dev                # the SVG's renderer and XML parser for its tests
)
# The desktop's files' tests: the menu entry's and the metainfo's
# validators, the completions' shells, and Python for the icons' maker.
[ "${1:-}" != "--run" ] && packages+=(desktop-file-utils appstream bash-completion zsh python3)
# The fuzz build (the tests, not the program): Clang, its sanitizers, libFuzzer.
[ "${1:-}" != "--run" ] && packages+=(clang-14 libclang-rt-14-dev libfuzzer-14-dev)
# The Windows build and its tests under Wine (scripts/test-windows.sh):
# mingw-w64's compiler with POSIX threads, zlib for it, Wine.
[ "${1:-}" != "--run" ] && packages+=(g++-mingw-w64-x86-64-posix libz-mingw-w64-dev wine64 unzip)
# The Debian package's build and its checks (scripts/test-package.sh).
[ "${1:-}" != "--run" ] && packages+=(debhelper dpkg-dev lintian man-db)
# The page's build needs CMake and GoogleTest's sources beside its own.
[ "${1:-}" = "--web" ] && packages=(cmake googletest)

# The page: the WebAssembly compiler, Node.js's package manager for the
# browser test's modules, and the browsers, Chromium and Firefox. An npm or
# a browser of another origin that is on the PATH will do.
if [ "${1:-}" != "--run" ]; then
  packages+=(emscripten)
  command -v npm >/dev/null || packages+=(npm)
  [ -n "${ROSEPLOT_CHROMIUM:-}" ] || command -v chromium >/dev/null ||
    command -v google-chrome >/dev/null || packages+=(chromium)
  [ -n "${ROSEPLOT_FIREFOX:-}" ] || command -v firefox-esr >/dev/null ||
    command -v firefox >/dev/null || packages+=(firefox-esr)
fi
install_missing "${packages[@]}"

# The page's browser test drives Chromium with puppeteer-core: its modules
# as web/test's lock file has them, installed when missing or older than
# the lock file (the test itself installs nothing).
if [ "${1:-}" != "--run" ]; then
  modules="$(dirname "$0")/../web/test"
  if [ ! -f "$modules/node_modules/.package-lock.json" ] ||
     [ "$modules/package-lock.json" -nt "$modules/node_modules/.package-lock.json" ]; then
    echo "Installing the page test's modules (npm ci in web/test)"
    (cd "$modules" && npm ci --no-audit --no-fund --loglevel=error >/dev/null)
  fi
fi
