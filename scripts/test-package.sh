#!/usr/bin/env bash
# Builds the Debian package (debian/) out of the tree, in build/package, and
# checks it: lintian with no error and no warning, the files it carries, its
# dependencies (zlib1g, no libpng), the program in it (its version, its
# picture against docs/roseplot.png byte for byte, the bash completion). As
# root it also installs the package, checks the installed program, its
# manual page and its completion, removes it and checks that nothing of it
# is left; otherwise it says what it skipped.
#   scripts/test-package.sh    # build/package/roseplot_<version>_<arch>.deb
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
work=$root/build/package
. scripts/script-common.sh

for tool in dpkg-buildpackage dh lintian; do
  command -v "$tool" >/dev/null || {
    echo "$tool is missing: run scripts/install-deps.sh"
    exit 1
  }
done

copy_source "$work/source"

version=$(sed -n 's/^project(roseplot VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
changelog_version=$(dpkg-parsechangelog -l debian/changelog -S Version)
[[ $changelog_version == "$version" ]] ||
  fail "debian/changelog has version $changelog_version, CMakeLists.txt $version"

# The source package too, from the clean copy: lintian checks debian/ there
# (control, copyright, rules, the Standards-Version).
step "dpkg-source -b"
(cd "$work" && dpkg-source -b source >"$work/source.log" 2>&1) || {
  cat "$work/source.log"
  echo "FAIL: no source package"
  exit 1
}

# The package's build runs its tests (those of the release build without a
# desktop) only with ROSEPLOT_PACKAGE_TESTS=ON: ./test.sh runs them all in
# the release build, under the same checks.
checks=nocheck
[ "${ROSEPLOT_PACKAGE_TESTS:-OFF}" = ON ] && checks=""
step "dpkg-buildpackage -us -uc -b"
start=$SECONDS
(cd "$work/source" &&
  DEB_BUILD_OPTIONS="$checks parallel=$(nproc) terse ${DEB_BUILD_OPTIONS:-}" \
    dpkg-buildpackage -us -uc -b >"$work/build.log" 2>&1) || {
  grep -m 20 -E 'error:|FAIL|Failed' "$work/build.log" || true
  tail -n 30 "$work/build.log"
  echo "FAIL: the package does not build (all of it in build/package/build.log)"
  exit 1
}
echo "built in $((SECONDS - start)) s"
arch=$(dpkg --print-architecture)
deb=$work/roseplot_${changelog_version}_$arch.deb
[[ -f $deb ]] || {
  echo "FAIL: no $(basename "$deb") in build/package"
  exit 1
}

step "lintian"
# Lintian as root says so on its own; that is no finding of the package's.
if ! lintian --fail-on error,warning --display-info "$work"/roseplot_*.dsc "$work"/roseplot_*.changes \
  >"$work/lintian.log" 2>&1; then
  fail "lintian:"
  cat "$work/lintian.log"
else
  sed -n '/^[EW]:/p;/^I:/p' "$work/lintian.log"
fi

step "the package's files"
# Every path the package holds, without the leading "."; the documentation
# Debian adds, and the manual page compressed.
dpkg-deb -c "$deb" | awk '{print substr($6, 2)}' | grep -v '/$' >"$work/contents"
for file in /usr/bin/roseplot /usr/share/man/man1/roseplot.1.gz \
  /usr/share/doc/roseplot/copyright /usr/share/doc/roseplot/changelog.gz; do
  grep -qxF "$file" "$work/contents" || fail "the package has no $file"
done
completion=/usr/share/bash-completion/completions/roseplot
grep -qxF "$completion" "$work/contents" || echo "the package has no $completion yet"
# The licence in debian/copyright is the LICENSE file's.
diff <(sed -n '/^Permission/,$p' LICENSE) \
  <(awk 'on; prev == "" && $0 == "License: Expat" {on = 1} {prev = $0}' debian/copyright |
    sed 's/^ //; s/^\.$//') \
  >/dev/null || fail "debian/copyright's licence is not the LICENSE file's"

# What the completion offers for "roseplot --p": the function that the file
# registers for roseplot, called as bash calls it. $1: the completion file;
# empty: the one bash-completion loads for roseplot.
completion_offers() {
  bash --norc --noprofile -c '
    shopt -s extglob progcomp
    source /usr/share/bash-completion/bash_completion || exit 1
    if [[ -n $1 ]]; then source "$1" || exit 1; else _completion_loader roseplot; fi
    function=$(complete -p roseplot | sed -n "s/.*-F \([^ ]*\).*/\1/p")
    [[ -n $function ]] || exit 1
    COMP_WORDS=(roseplot --p) COMP_CWORD=1 COMP_LINE="roseplot --p" COMP_POINT=12
    "$function" roseplot --p roseplot
    printf "%s\n" "${COMPREPLY[@]}"
  ' completion "$1"
}

# The program as a user runs it: its version, the picture saved, which is
# the README's picture file itself.
check_program() {
  local program=$1 where=$2
  [[ $("$program" --version) == "roseplot $version" ]] || fail "$where: roseplot --version"
  rm -f "$work/x.png"
  if ! (cd "$work" && "$program" --png x.png) || ! cmp -s "$work/x.png" docs/roseplot.png; then
    fail "$where: roseplot --png x.png is not the picture of docs/roseplot.png"
  fi
}

step "the package's dependencies"
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
# zlib, the PNG writer's, as dpkg-shlibdeps found it; libpng is the tests'
# alone.
grep -Eq "(^|, )zlib1g( |,|$)" <<<"$depends" || fail "Depends names no zlib1g"
grep -q 'libpng' <<<"$depends" && fail "Depends names libpng"

step "the program in the package (dpkg -x)"
dpkg -x "$deb" "$work/unpacked"
check_program "$work/unpacked/usr/bin/roseplot" "unpacked"
if [[ -f $work/unpacked$completion ]]; then
  if [[ -f /usr/share/bash-completion/bash_completion ]]; then
    # The completion asks the roseplot being completed for its options: the
    # package's own, on the PATH.
    PATH="$work/unpacked/usr/bin:$PATH" completion_offers "$work/unpacked$completion" |
      grep -xF -- --png >/dev/null ||
      fail "the package's bash completion does not offer --png for --p"
  else
    echo "bash-completion is not installed: the completion is not tried"
  fi
fi

if [[ $(id -u) -ne 0 ]]; then
  echo "skipped: installing, the installed program, man -w and removing (they need root)"
elif dpkg-query -W -f='${Status}' roseplot 2>/dev/null | grep "install ok installed" >/dev/null; then
  echo "skipped: installing and removing: roseplot is installed here already, and stays"
else
  step "dpkg -i, the installed program, dpkg -r"
  dpkg -i "$deb" >/dev/null
  trap 'dpkg -r roseplot >/dev/null 2>&1 || true' EXIT
  check_program /usr/bin/roseplot "installed"
  [[ $(man -w roseplot) == /usr/share/man/man1/roseplot.1.gz ]] || fail "man -w roseplot"
  if [[ -f $completion ]]; then
    completion_offers "" | grep -xF -- --png >/dev/null ||
      fail "the installed bash completion does not offer --png for --p"
  fi
  # Every file and link of the package goes with it.
  dpkg -L roseplot | while IFS= read -r path; do
    if [[ -f $path || -L $path ]]; then printf '%s\n' "$path"; fi
  done >"$work/installed"
  [[ -s $work/installed ]] || fail "dpkg -L roseplot lists no file"
  dpkg -r roseplot >/dev/null
  trap - EXIT
  while IFS= read -r path; do
    if [[ -e $path || -L $path ]]; then fail "left behind by dpkg -r: $path"; fi
  done <"$work/installed"
  if dpkg-query -W -f='${Status}' roseplot 2>/dev/null | grep "install ok installed" >/dev/null; then
    fail "roseplot is still installed"
  fi
fi

if [[ $failures -ne 0 ]]; then
  echo "package: $failures failed"
  exit 1
fi
echo "package: $(basename "$deb") checked"
