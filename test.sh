#!/usr/bin/env bash
# Builds everything and runs every test: once in the release build and once
# under AddressSanitizer and UndefinedBehaviorSanitizer. ROSEPLOT_WERROR=ON
# in the environment makes every warning an error, as in CI.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
jobs=$(nproc)
for preset in release sanitize; do
  echo "== $preset build =="
  cmake --preset "$preset" -DROSEPLOT_WERROR="${ROSEPLOT_WERROR:-OFF}" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
done
