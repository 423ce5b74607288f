#!/usr/bin/env bash
# Builds roseplot for 64-bit ARM with Debian's cross compiler and runs its
# tests under qemu-aarch64; there the extended real is the software one.
# Two cross builds: the core (everything but the SDL window driver and the
# tests of the window and the desktop) with its tests, linked statically,
# in build/aarch64; and the program that users get, the window driver
# built in, linked dynamically, in build/aarch64-window. The core's suite
# also runs that program in its window under the emulator, on a virtual
# display of this machine, with a test program built for this machine in
# the host build ROSEPLOT_HOST_BUILD (build/release unless set; configured
# here when it is not there; its packages are scripts/install-deps.sh's).
# Installs what it needs when missing: the cross compiler, qemu's user
# mode, and the arm64 libraries (multiarch). --build makes the builds
# alone, --test runs the tests of builds made before.
# ROSEPLOT_AARCH64_WINDOW_PROGRAM names another build of the program that
# users get (./test.sh names the arm64 package's), which is then run in
# its window in place of build/aarch64-window's, and that is not built.
#   scripts/test-aarch64.sh [--build | --test]
set -euo pipefail
cd "$(dirname "$0")/.."
phase="${1:-all}"
build=build/aarch64
if [ "$phase" = --test ]; then
  ctest --test-dir "$build" -j "$(nproc)" --output-on-failure
  exit
fi

. scripts/script-common.sh
packages=(
  g++-aarch64-linux-gnu qemu-user googletest cmake   # the cross build and its emulator
  zlib1g-dev:arm64                                   # the target's PNG writer
  libpng-dev:arm64 libmpfr-dev:arm64                 # the tests' libraries
  libsdl2-dev:arm64                                  # SDL's headers; its library for the window
)
install_missing --arm64 "${packages[@]}"

werror="${ROSEPLOT_WERROR:-OFF}"

# The program that users get: the window driver built in, linked
# dynamically against Debian's arm64 libraries, the program alone.
window_program="${ROSEPLOT_AARCH64_WINDOW_PROGRAM:-}"
if [ -z "$window_program" ]; then
  window=build/aarch64-window
  cmake -S . -B "$window" -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake \
    -DROSEPLOT_AARCH64_STATIC=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DROSEPLOT_TESTS=OFF -DROSEPLOT_BENCHMARKS=OFF -DROSEPLOT_WERROR="$werror" >/dev/null
  cmake --build "$window" -j "$(nproc)" --target roseplot
  window_program="$PWD/$window/program/roseplot"
elif [ ! -x "$window_program" ]; then
  echo "FAIL: ROSEPLOT_AARCH64_WINDOW_PROGRAM: no program at $window_program"
  exit 1
fi

# The test program of this machine that starts it in its window under the
# emulator, and this machine's program, whose pictures it compares.
build_host "$werror" emulated_window_tests

# The core and its tests. They are linked statically (see the toolchain
# file): the target's libraries as archives (libpng for the tests alone).
cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DROSEPLOT_WINDOW=OFF -DROSEPLOT_BENCHMARKS=OFF \
  -DROSEPLOT_GTEST_SOURCE_DIR=/usr/src/googletest \
  -DROSEPLOT_EMULATED_WINDOW_TESTS="$host/tests/emulated_window_tests" \
  -DROSEPLOT_WINDOW_PROGRAM="$window_program" \
  -DROSEPLOT_WERROR="$werror" >/dev/null
# GoogleTest's result streaming, compiled in on Linux whatever is defined,
# uses getaddrinfo, and the static link warns of that once for every test
# program. That one known warning is left out of the build's output; every
# other line, and the build's exit status (pipefail), stay as they are.
without_gtest_getaddrinfo_warning() {
  grep --line-buffered -v \
    -e 'in function `testing::internal::StreamingListener' \
    -e "warning: Using 'getaddrinfo' in statically linked applications" || [ $? -eq 1 ]
}
cmake --build "$build" -j "$(nproc)" 2>&1 | without_gtest_getaddrinfo_warning
[ "$phase" = --build ] && exit
ctest --test-dir "$build" -j "$(nproc)" --output-on-failure
