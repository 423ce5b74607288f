#!/usr/bin/env bash
# Builds the page: the program's core as WebAssembly with Debian's
# emscripten, the page's HTML and scripts beside it, in BUILD_DIR/page
# (build/web/page unless --build-dir is given); and the core's tests, run
# by Node.js. What the build needs is installed when missing, unless
# --no-install is given. Options after these go to CMake's configuration
# (-DROSEPLOT_WERROR=ON, say).
#
#   scripts/build-web.sh [--build-dir BUILD_DIR] [--no-install] [CMAKE_OPTION]...
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=build/web
install=yes
while [ $# -gt 0 ]; do
  case "$1" in
    --build-dir) build_dir="$2"; shift 2 ;;
    --no-install) install=no; shift ;;
    *) break ;;
  esac
done
[ "$install" = yes ] && scripts/install-deps.sh --web
# Built for size, for the page's first visit fetches the core, and
# optimised across the libraries at the link (-flto), which leaves out the
# code no call reaches: 3 KB less to fetch. Emscripten builds for size
# with -fno-inline-functions, which keeps every function of a source file
# a call, however small: -finline-functions lets the optimiser weigh them,
# 2.4 KB less to fetch and a third faster. Each library's files are
# compiled as one (a unity build), as each start of emscripten's compiler
# costs a fifth of a second.
emcmake cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=MinSizeRel \
  -DCMAKE_CXX_FLAGS_MINSIZEREL="-Oz -DNDEBUG -flto -finline-functions" -DCMAKE_EXE_LINKER_FLAGS_MINSIZEREL="-flto" \
  -DCMAKE_UNITY_BUILD=ON "$@" >/dev/null
cmake --build "$build_dir" -j "$(nproc)"
