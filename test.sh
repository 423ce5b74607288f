#!/usr/bin/env bash
# Builds everything and runs every test: in the release build, under
# AddressSanitizer and UndefinedBehaviorSanitizer, and with the software
# extended real in place of the x87's (the soft preset). ROSEPLOT_WERROR=ON
# in the environment makes every warning an error, as in CI.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
jobs=$(nproc)
for preset in release sanitize soft; do
  echo "== $preset build =="
  cmake --preset "$preset" -DROSEPLOT_WERROR="${ROSEPLOT_WERROR:-OFF}" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
done
