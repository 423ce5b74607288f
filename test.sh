#!/usr/bin/env bash
# Builds everything and runs every test: in the release build; with the
# software extended real in place of the x87's (the soft preset); built by
# Clang under AddressSanitizer and UndefinedBehaviorSanitizer with
# libFuzzer, the fuzz targets run from their seeds for a while (the fuzz
# preset: the suite's one run under the sanitizers, with GCC's sanitize
# preset left to the developer's own use); the Debian package cross-built
# for arm64 and checked (scripts/test-package-arm64.sh), then roseplot for
# 64-bit ARM, cross-built and run under qemu, its window (the package's
# program) on a virtual display (scripts/test-aarch64.sh); then
# roseplot.exe for Windows, cross-built with mingw-w64 and run under Wine,
# and its zip (scripts/test-windows.sh); last the Debian package, built and
# checked (scripts/test-package.sh).
#
# The tests run one suite after another; the builds after the release one
# are made meanwhile, one after another at the lowest priority, so that
# they take the processors only while the tests wait (their output in
# build/test-log/). Each stage's time is printed when it ends, and last a
# line that says what passed, or what failed.
# ROSEPLOT_WERROR=ON in the environment makes every warning an error, as in
# CI.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
jobs=$(nproc)
export ROSEPLOT_WERROR="${ROSEPLOT_WERROR:-OFF}"
log=build/test-log
rm -rf "$log"
mkdir -p "$log"
start=$SECONDS

# The time of a stage, as "1 min 05 s".
duration() { printf '%d min %02d s' $(($1 / 60)) $(($1 % 60)); }

# The stages that passed, for the last line.
passed=""
passes() { passed="${passed:+$passed, }$1"; }
failed() { echo "FAILED: $1${passed:+ (passed before it: $passed)}"; }

# The tests that were skipped, stage by stage ("aarch64 tests 2"), for the
# last line; each one's name and reason in $log/skipped.txt.
skipped=""
skip_count=0
# The tests a stage's CTest runs skipped: counted from its output, and their
# reasons read from the log that CTest keeps in each tree it ran in (named
# in that output): the lines of a test's output from GoogleTest's "Skipped"
# to its "[  SKIPPED ]". NAME
note_skips() {
  local name=$1 count
  count=$(grep -c ' (Skipped)$' "$log/$name.out" || true)
  [ "$count" -gt 0 ] || return 0
  skipped="${skipped:+$skipped, }$name $count"
  skip_count=$((skip_count + count))
  sed -n 's/^Test project //p' "$log/$name.out" | sort -u | while read -r tree; do
    printf '%s\0' "$tree/Testing/Temporary/LastTest.log"
  done | xargs -0 -r awk -v stage="$name" '
      / Testing: / { test = $3; why = ""; reading = 0 }
      /^\[  SKIPPED \]/ { reading = 0 }
      reading { why = why (why == "" ? "" : " ") $0 }
      /: Skipped$/ { reading = 1 }
      /^Skip regular expression found/ { print stage ": " test ": " (why == "" ? "(no reason given)" : why) }
    ' >>"$log/skipped.txt"
}

# A stage run here, its output on the terminal (and in $log/NAME.out):
# NAME COMMAND...
stage() {
  local name=$1 began=$SECONDS status=0
  shift
  echo "== $name =="
  set +e
  "$@" 2>&1 | tee "$log/$name.out"
  status=${PIPESTATUS[0]}
  set -e
  note_skips "$name"
  echo "$status" >"$log/$name.status"
  if [ "$status" -ne 0 ]; then
    echo "== $name: exit code $status after $(duration $((SECONDS - began)))"
    failed "$name"
    exit 1
  fi
  echo "== $name: $(duration $((SECONDS - began)))" | tee -a "$log/times"
  passes "$name"
}

# A stage of the builds made meanwhile, its output in build/test-log/NAME.log.
background_stage() {
  local name=$1 began=$SECONDS status=0
  shift
  "$@" >"$log/$name.log" 2>&1 </dev/null || status=$?
  echo "$((SECONDS - began))" >"$log/$name.time"
  echo "$status" >"$log/$name.status"
  [ "$status" -eq 0 ]
}

# Waits for a stage of the builds made meanwhile and says how it went; its
# output is shown when it failed.
after() {
  local name=$1
  while [ ! -f "$log/$name.status" ]; do sleep 1; done
  if [ "$(cat "$log/$name.status")" -ne 0 ]; then
    tail -n 60 "$log/$name.log"
    echo "== $name: all of its output in $log/$name.log"
    failed "$name"
    exit 1
  fi
  echo "== $name: $(duration "$(cat "$log/$name.time")") (made meanwhile)" | tee -a "$log/times"
  passes "$name"
}

# PRESET [CMAKE_OPTION]...: configured and built.
configure_and_build() {
  cmake --preset "$1" -DROSEPLOT_WERROR="$ROSEPLOT_WERROR" "${@:2}" >/dev/null
  cmake --build --preset "$1" -j "$jobs"
}

# The builds made meanwhile, in the order in which their tests run. The
# benchmarks are built in the release build and, for Clang's warnings, in
# the fuzz build; the soft build's suite runs none. The cross builds build
# their test programs of this machine in the release build, which they
# therefore leave alone until its tests are done.
builds_meanwhile() {
  renice -n 19 -p "$BASHPID" >/dev/null
  background_stage "soft build" configure_and_build soft -DROSEPLOT_BENCHMARKS=OFF || return
  background_stage "fuzz build" configure_and_build fuzz || return
  background_stage "the Debian package for arm64" scripts/test-package-arm64.sh || return
  while [ ! -f "$log/release tests.status" ]; do sleep 1; done
  # The window's test runs the arm64 package's program, the one users get.
  ROSEPLOT_AARCH64_WINDOW_PROGRAM="$PWD/build/aarch64-package/unpacked/usr/bin/roseplot" \
    background_stage "aarch64 build" scripts/test-aarch64.sh --build || return
  background_stage "Windows build" scripts/test-windows.sh --build || return
  background_stage "the Debian package" scripts/test-package.sh || return
}
# Job control gives the builds a process group of their own, which ends
# with this script.
set -m
builds_meanwhile &
builds=$!
set +m
trap 'kill -- -$builds 2>/dev/null || true' EXIT

# The release build with the test programs that run the cross builds'
# programs, and the page, which its tests look at in a browser.
build_release() {
  cmake --preset release -DROSEPLOT_WERROR="$ROSEPLOT_WERROR" >/dev/null
  cmake --build --preset release -j "$jobs" --target all emulated_window_tests windows_program_tests
}
stage "release build" build_release
if command -v emcmake >/dev/null; then
  stage "page build" scripts/build-web.sh --build-dir build/release/web --no-install \
    -DROSEPLOT_WERROR="$ROSEPLOT_WERROR"
fi
stage "release tests" ctest --preset release -j "$jobs"
after "soft build"
stage "soft tests" ctest --preset soft -j "$jobs"
after "fuzz build"
stage "fuzz tests" ctest --preset fuzz -j "$jobs"
after "the Debian package for arm64"
cat "$log/the Debian package for arm64.log"
after "aarch64 build"
stage "aarch64 tests" scripts/test-aarch64.sh --test
after "Windows build"
stage "Windows tests" scripts/test-windows.sh --test
after "the Debian package"
cat "$log/the Debian package.log"
wait "$builds"
trap - EXIT
echo "== the stages' times:"
cat "$log/times"
if [ "$skip_count" -gt 0 ]; then
  echo "== the skipped tests and why:"
  cat "$log/skipped.txt"
fi
echo "All passed in $(duration $((SECONDS - start))): release, soft, fuzz (the sanitizers)," \
  "aarch64 under qemu, Windows under Wine, the Debian packages for amd64 and arm64;" \
  "$([ "$skip_count" -eq 0 ] && echo "none skipped" ||
    echo "$skip_count skipped ($skipped; why: $log/skipped.txt)")"
