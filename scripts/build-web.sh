#!/usr/bin/env bash
# Builds the page: the program's core as WebAssembly with Debian's
# emscripten (installed when missing), the page's HTML and script beside it,
# in build/web/page; and the core's tests, run by Node.js. Options after the
# script's name go to CMake's configuration (-DROSEPLOT_WERROR=ON, say).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --web
# Debian's emscripten finds its JavaScript parser among Debian's Node.js
# modules, also under a Node.js of another origin.
export NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs"
emcmake cmake -S . -B build/web -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
cmake --build build/web -j "$(nproc)"
