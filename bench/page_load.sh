#!/usr/bin/env bash
# The page's first visit, as served by its own server (web/serve.py, as
# ./run.sh --web serves it): the page built in BUILD_DIR, served on a free
# port of localhost, and measured by web/test/page_bench.mjs in headless
# Chromium: the time to the picture painted, unthrottled and on a slow
# phone (1.6 Mbit/s, 100 ms, the processor slowed 4 times), and the bytes
# of a first visit, with brotli and with gzip: to the picture, and in all
# with the service worker's fetches. The targets are printed beside
# them.
#
# Usage: bench/page_load.sh [BUILD_DIR [LOADS]]
#   BUILD_DIR  the page's build (default build/web, as ./run.sh --web)
#   LOADS      loads of each kind (default 15)
#
# Builds the page when its folder is missing; needs Chromium and the page
# test's modules (scripts/install-deps.sh --web installs them). This is a
# benchmark, not a test: it fails only when the page cannot be measured.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${1:-build/web}"
loads="${2:-15}"
[ -f "$build_dir/page/index.html" ] || scripts/build-web.sh --build-dir "$build_dir"

log=$(mktemp)
python3 web/serve.py --port 0 --quiet "$build_dir/page" >"$log" &
server=$!
trap 'kill "$server" 2>/dev/null; rm -f "$log"' EXIT
for _ in $(seq 50); do
  grep -q http "$log" && break
  sleep 0.1
done
url="$(grep -o 'http://[^ ]*/' "$log")"
node web/test/page_bench.mjs "$url" "$loads"
echo "targets: painted within 500 ms on the slow phone; at most 45 KB to the picture and" \
     "64 KB in all on a first visit"
