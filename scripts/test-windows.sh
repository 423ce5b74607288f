#!/usr/bin/env bash
# Builds roseplot.exe for 64-bit Windows with Debian's mingw-w64 (static:
# no DLL beyond the system's) and runs its tests under Wine. Two builds: the
# extended real of the machine's choice, which for mingw-w64's long double
# is the x87's, in build/windows, and the software one in build/windows-soft.
# Each suite also runs its program under Wine against this machine's, with a
# test program built for this machine in the host build ROSEPLOT_HOST_BUILD
# (build/release unless set; configured here when it is not there; its
# packages are scripts/install-deps.sh's). Last, the zip for Windows' users,
# roseplot-<version>-windows-x86_64.zip, is made in build/windows and
# looked into. Installs what it needs when missing: the cross compiler,
# Wine, zlib for mingw-w64. --build makes the builds alone, --test runs the
# tests of builds made before and makes the zip.
#   scripts/test-windows.sh [--build | --test]
set -euo pipefail
cd "$(dirname "$0")/.."
phase="${1:-all}"

. scripts/script-common.sh
packages=(
  g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64   # the cross build
  libz-mingw-w64-dev                                      # the PNG writer's zlib
  wine64 googletest cmake unzip                           # the tests under Wine, the zip's look
)
[ "$phase" = --test ] || install_missing "${packages[@]}"

werror="${ROSEPLOT_WERROR:-OFF}"
jobs="$(nproc)"

# The test program of this machine that runs the Windows program under Wine,
# and this machine's program, whose outputs it compares.
[ "$phase" = --test ] || build_host "$werror" windows_program_tests

mingw=/usr/x86_64-w64-mingw32
for extended in auto soft; do
  build=build/windows
  [ "$extended" = soft ] && build=build/windows-soft
  if [ "$phase" = --test ]; then
    ctest --test-dir "$build" -j "$jobs" --output-on-failure
    continue
  fi
  echo "-- Windows, extended real $extended, in $build"
  configured="$(cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DROSEPLOT_EXTENDED="$extended" \
    -DZLIB_LIBRARY=$mingw/lib/libz.a -DZLIB_INCLUDE_DIR=$mingw/include \
    -DROSEPLOT_WINDOWS_PROGRAM_TESTS="$host/tests/windows_program_tests" \
    -DROSEPLOT_WERROR="$werror")"
  # mingw-w64's long double is the x87's 80-bit format: the machine's
  # choice is the hardware one.
  if [ "$extended" = auto ] && ! grep -q "Extended real: x87" <<<"$configured"; then
    echo "FAIL: the Windows build did not choose the x87's extended real"
    exit 1
  fi
  cmake --build "$build" -j "$jobs"
  [ "$phase" = --build ] || ctest --test-dir "$build" -j "$jobs" --output-on-failure
done
[ "$phase" = --build ] && exit

# The zip: the program alone of the system's DLLs, stripped, with the
# README and the licence; the debug information in a zip of its own.
cmake --build build/windows --target windows_zip
version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/windows/CMakeCache.txt)"
zip="build/windows/roseplot-$version-windows-x86_64.zip"
listing="$(unzip -Z1 "$zip" | sort | tr '\n' ' ')"
if [ "$listing" != "LICENSE.txt README.txt roseplot.exe " ]; then
  echo "FAIL: $zip holds $listing"
  exit 1
fi
# Its readme is the one for Windows' users, with Windows' line ends.
[ "$(unzip -p "$zip" README.txt | sed -n 1p)" = $'roseplot for Windows\r' ] ||
  { echo "FAIL: README.txt in $zip is not docs/windows-readme.txt with CR LF"; exit 1; }
unzip -Z1 "${zip%.zip}-debug.zip" | grep -qx roseplot.exe.debug ||
  { echo "FAIL: no roseplot.exe.debug in ${zip%.zip}-debug.zip"; exit 1; }
# Linked statically: no DLL of the compiler's (libstdc++, libgcc,
# libwinpthread) or of zlib's, only the system's own.
dlls="$(x86_64-w64-mingw32-objdump -p build/windows/program/roseplot.exe |
  sed -n 's/^\tDLL Name: //p' | tr 'a-z' 'A-Z' | sort | tr '\n' ' ')"
for dll in $dlls; do
  case "$dll" in
    LIB* | ZLIB*) echo "FAIL: roseplot.exe needs $dll"; exit 1 ;;
  esac
done
size="$(unzip -l "$zip" roseplot.exe | awk 'NR == 4 {print $1}')"
echo "$zip: $listing(roseplot.exe $size bytes, stripped; DLLs: $dlls)"
