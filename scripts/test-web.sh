#!/usr/bin/env bash
# The page's tests: the core's unit tests in WebAssembly under Node.js, and
# the page in headless Chromium against the native program given as the
# argument (build/release/program/roseplot when none is). Exit code 77, the
# tests skipped, when emscripten, Node.js's npm or Chromium is missing.
set -euo pipefail
cd "$(dirname "$0")/.."
native="$(realpath "${1:-build/release/program/roseplot}")"
skip=77
for tool in em++ node npm; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIPPED: $tool is not installed (scripts/install-deps.sh --web installs it)"
    exit $skip
  fi
done
chromium="${ROSEPLOT_CHROMIUM:-}"
for name in chromium chromium-browser google-chrome google-chrome-stable; do
  [ -n "$chromium" ] && break
  chromium="$(command -v "$name" || true)"
done
if [ -z "$chromium" ]; then
  echo "SKIPPED: no Chromium (set ROSEPLOT_CHROMIUM, or install chromium)"
  exit $skip
fi
export ROSEPLOT_CHROMIUM="$chromium"

scripts/build-web.sh -DROSEPLOT_WERROR="${ROSEPLOT_WERROR:-OFF}"
ctest --test-dir build/web --output-on-failure
# The test harness's own modules, as the lock file has them.
(cd web/test && npm ci --no-audit --no-fund --loglevel=error >/dev/null)
node web/test/page_test.mjs build/web/page "$native" .
