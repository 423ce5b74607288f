#!/usr/bin/env bash
# Builds the core of roseplot (everything but the SDL window driver and the
# tests of the window and the desktop) for 64-bit ARM with Debian's cross
# compiler, and runs its tests under qemu-aarch64. There the extended real
# is the software one. Installs what it needs when missing: the cross
# compiler, qemu's user mode, and the arm64 libraries (multiarch).
set -euo pipefail
cd "$(dirname "$0")/.."

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
if ! dpkg --print-foreign-architectures | grep -qx arm64; then
  $sudo dpkg --add-architecture arm64
  $sudo apt-get update -qq
fi
packages=(
  g++-aarch64-linux-gnu qemu-user googletest cmake   # the cross build and its emulator
  libpng-dev:arm64 libmpfr-dev:arm64                 # the target's libraries
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The programs are linked statically (see the toolchain file): the target's
# libraries as archives.
lib=/usr/lib/aarch64-linux-gnu
build=build/aarch64
cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DROSEPLOT_WINDOW=OFF -DROSEPLOT_BENCHMARKS=OFF \
  -DROSEPLOT_GTEST_SOURCE_DIR=/usr/src/googletest \
  -DPNG_LIBRARY=$lib/libpng.a -DZLIB_LIBRARY=$lib/libz.a \
  -DMPFR_LIBRARY=$lib/libmpfr.a -DGMP_LIBRARY=$lib/libgmp.a \
  -DROSEPLOT_WERROR="${ROSEPLOT_WERROR:-OFF}" >/dev/null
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
ctest --test-dir "$build" -j "$(nproc)" --output-on-failure
