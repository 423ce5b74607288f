#!/usr/bin/env bash
# Cross-builds the Debian package (debian/) for arm64 as Debian cross-builds
# (dpkg-buildpackage -aarm64 with the cross and nocheck profiles: the tests
# cannot run on this machine's processor), out of the tree in
# build/aarch64-package, and checks it: lintian with no error and no
# warning, the package's architecture and dependencies (arm64's libc6 and
# zlib1g, SDL recommended), and the program in it run under qemu-aarch64: its
# version and its picture against docs/roseplot.png, byte for byte.
# Installs what it needs when missing: the cross toolchain
# (crossbuild-essential-arm64), the arm64 build dependencies (multiarch),
# qemu's user mode.
#   scripts/test-package-arm64.sh    # build/aarch64-package/roseplot_<version>_arm64.deb
set -euo pipefail
cd "$(dirname "$0")/.."
work=$PWD/build/aarch64-package
. scripts/script-common.sh

packages=(
  crossbuild-essential-arm64 debhelper dpkg-dev cmake pkg-config lintian qemu-user file
  zlib1g-dev:arm64 libsdl2-dev:arm64   # the build dependencies of the target
)
install_missing --arm64 "${packages[@]}"
dpkg-checkbuilddeps -aarm64 -Pcross,nocheck

copy_source "$work/source"
version=$(dpkg-parsechangelog -l debian/changelog -S Version)

step "dpkg-buildpackage -us -uc -b -aarm64 -Pcross,nocheck"
start=$SECONDS
(cd "$work/source" &&
  DEB_BUILD_OPTIONS="nocheck parallel=$(nproc) terse" \
    dpkg-buildpackage -us -uc -b -aarm64 -Pcross,nocheck >"$work/build.log" 2>&1) || {
  grep -m 20 -E 'error:|FAIL|Failed' "$work/build.log" || true
  tail -n 30 "$work/build.log"
  echo "FAIL: the arm64 package does not build (all of it in build/aarch64-package/build.log)"
  exit 1
}
echo "built in $((SECONDS - start)) s"
deb=$work/roseplot_${version}_arm64.deb
[[ -f $deb ]] || {
  echo "FAIL: no $(basename "$deb") in build/aarch64-package"
  exit 1
}

step "lintian"
if ! lintian --fail-on error,warning --display-info "$work"/roseplot_*_arm64.changes \
  >"$work/lintian.log" 2>&1; then
  fail "lintian:"
  cat "$work/lintian.log"
else
  sed -n '/^[EW]:/p;/^I:/p' "$work/lintian.log"
fi

step "the package's architecture and dependencies"
field() { dpkg-deb -f "$deb" "$1"; }
[[ $(field Architecture) == arm64 ]] || fail "Architecture: $(field Architecture), not arm64"
depends=$(field Depends)
echo "Depends: $depends"
echo "Recommends: $(field Recommends)"
# The C library and zlib (the PNG writer's), as dpkg-shlibdeps found them
# in arm64's packages; no other architecture's, no libpng (the tests'
# alone), no SDL (it is loaded when a window opens, and only recommended).
for library in libc6 zlib1g; do
  grep -Eq "(^|, )$library( |,|$)" <<<"$depends" || fail "Depends names no $library"
done
grep -q ':amd64\|libpng\|libsdl' <<<"$depends" && fail "Depends names another architecture, libpng or SDL"
grep -q 'libsdl2-2.0-0' <<<"$(field Recommends)" || fail "Recommends names no libsdl2-2.0-0"

step "the program in the package (dpkg-deb -x), under qemu-aarch64"
dpkg-deb -x "$deb" "$work/unpacked"
program=$work/unpacked/usr/bin/roseplot
# A program of arm64 Debian: its loader where arm64's libc6 has it.
file -b "$program" | grep -q 'ARM aarch64.*dynamically linked.*/lib/ld-linux-aarch64.so.1' ||
  fail "usr/bin/roseplot is not a dynamically linked arm64 program: $(file -b "$program")"
[[ $(qemu-aarch64 "$program" --version) == "roseplot ${version%%-*}" ]] ||
  fail "roseplot --version under qemu-aarch64"
# The README's picture is the program's own file.
if ! (cd "$work" && qemu-aarch64 "$program" --png x.png) || ! cmp -s "$work/x.png" docs/roseplot.png; then
  fail "roseplot --png under qemu-aarch64 is not the picture of docs/roseplot.png"
fi

if [[ $failures -ne 0 ]]; then
  echo "arm64 package: $failures failed"
  exit 1
fi
echo "arm64 package: $(basename "$deb") checked"
