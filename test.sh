#!/usr/bin/env bash
# Builds everything and runs every test: in the release build, under
# AddressSanitizer and UndefinedBehaviorSanitizer, and with the software
# extended real in place of the x87's (the soft preset); built by Clang
# with libFuzzer and the sanitizers, the fuzz targets run from their seeds
# for a while (the fuzz preset); then roseplot for 64-bit ARM, cross-built
# and run under qemu, its window on a virtual display (scripts/test-aarch64.sh);
# then roseplot.exe for Windows, cross-built with mingw-w64 and run under
# Wine, and its zip (scripts/test-windows.sh); last the Debian package,
# built and checked (scripts/test-package.sh), and the same cross-built for
# arm64 (scripts/test-package-arm64.sh).
# ROSEPLOT_WERROR=ON in the environment makes every warning an error, as in
# CI.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
jobs=$(nproc)
for preset in release sanitize soft fuzz; do
  echo "== $preset build =="
  cmake --preset "$preset" -DROSEPLOT_WERROR="${ROSEPLOT_WERROR:-OFF}" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
done
echo "== aarch64 under qemu =="
scripts/test-aarch64.sh
echo "== Windows under Wine =="
scripts/test-windows.sh
echo "== the Debian package =="
scripts/test-package.sh
echo "== the Debian package for arm64 =="
scripts/test-package-arm64.sh
