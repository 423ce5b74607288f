#!/usr/bin/env bash
# The page's tests: the core's unit tests in WebAssembly under Node.js, and
# the page in headless Chromium and in headless Firefox against the native
# program given as the first argument (build/release/program/roseplot when
# none is).
#
#   scripts/test-web.sh [NATIVE_ROSEPLOT [BUILD_DIR]]
#
# The page is built in BUILD_DIR, by default the folder "web" of the build
# tree that holds the native program. Nothing is installed here: exit code
# 77, the tests skipped, when emscripten, Node.js, Chromium or the browser
# test's modules are missing (scripts/install-deps.sh --web installs them);
# without Firefox (ROSEPLOT_FIREFOX, or firefox-esr on the PATH) the page
# is tested in Chromium alone, and the exit code is 77 all the same unless
# a check failed.
set -euo pipefail
cd "$(dirname "$0")/.."
native="$(realpath "${1:-build/release/program/roseplot}")"
skip=77
if [ ! -x "$native" ]; then
  echo "No native program at $native: build it first" >&2
  exit 1
fi
if [ -n "${2:-}" ]; then
  build_dir="$2"
else
  tree="$(dirname "$native")"
  while [ "$tree" != / ] && [ ! -f "$tree/CMakeCache.txt" ]; do tree="$(dirname "$tree")"; done
  [ "$tree" = / ] && tree=build
  build_dir="$tree/web"
fi

for tool in emcmake em++ node python3; do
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
firefox="${ROSEPLOT_FIREFOX:-}"
for name in firefox-esr firefox; do
  [ -n "$firefox" ] && break
  firefox="$(command -v "$name" || true)"
done
if ! (cd web/test && node -e "require.resolve('puppeteer-core')" 2>/dev/null); then
  echo "SKIPPED: the browser test's modules are not installed in web/test/node_modules" \
       "(scripts/install-deps.sh --web installs them: npm ci in web/test)"
  exit $skip
fi

scripts/build-web.sh --build-dir "$build_dir" --no-install \
  -DROSEPLOT_WERROR="${ROSEPLOT_WERROR:-OFF}"
ctest --test-dir "$build_dir" --output-on-failure
node web/test/page_test.mjs "$build_dir/page" "$native" . chromium
if [ -z "$firefox" ]; then
  echo "SKIPPED in Firefox: no Firefox (set ROSEPLOT_FIREFOX, or install firefox-esr)"
  exit $skip
fi
ROSEPLOT_FIREFOX="$firefox" node web/test/page_test.mjs "$build_dir/page" "$native" . firefox
