# What the build and test scripts share; sourced from the checkout's top.

# A command of the package manager (apt-get, dpkg), with sudo when not
# root. While another one holds apt's or dpkg's lock (a second install, the
# desktop's unattended upgrades), it waits, says so once, and gives up after
# ROSEPLOT_PACKAGE_LOCK_WAIT seconds (600 unless set); any other failure is
# the command's own. apt's messages are read in English.
package_manager() {
  local sudo="" wait="${ROSEPLOT_PACKAGE_LOCK_WAIT:-600}" errors status waiting=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  local deadline=$((SECONDS + wait))
  errors="$(mktemp)"
  while :; do
    status=0
    $sudo env LC_ALL=C DEBIAN_FRONTEND=noninteractive "$@" 2>"$errors" || status=$?
    if [ "$status" -eq 0 ] || ! grep -q -e 'Could not get lock' -e 'lock was locked by' "$errors"; then
      cat "$errors" >&2
      rm -f "$errors"
      return "$status"
    fi
    if [ "$SECONDS" -ge "$deadline" ]; then
      cat "$errors" >&2
      rm -f "$errors"
      echo "Gave up waiting for the package manager's lock after $wait s: $*" >&2
      return "$status"
    fi
    if [ -z "$waiting" ]; then
      echo "Waiting for the package manager's lock (up to $wait s): $(grep -m 1 -e 'lock' "$errors")" >&2
      waiting=yes
    fi
    sleep 2
  done
}

# The Debian packages among the arguments that are not installed are
# installed. With --arm64 first, the arm64 architecture is added beside
# this machine's (multiarch) when it is not there yet.
install_missing() {
  if [ "${1:-}" = --arm64 ]; then
    shift
    if ! dpkg --print-foreign-architectures | grep -qx arm64; then
      package_manager dpkg --add-architecture arm64
      package_manager apt-get update -qq
    fi
  fi
  local missing=() p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    package_manager apt-get update -qq
    package_manager apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
}

# The host build ROSEPLOT_HOST_BUILD (build/release unless set), whose test
# program runs a cross-built program under its emulator: configured with
# ROSEPLOT_WERROR=WERROR when it is not there (its packages are
# scripts/install-deps.sh's), and TARGET built in it. Sets host to its
# absolute path.
build_host() {
  local werror=$1 target=$2
  host="${ROSEPLOT_HOST_BUILD:-build/release}"
  if [ ! -f "$host/CMakeCache.txt" ]; then
    if [ "$host" = build/release ]; then
      cmake --preset release -DROSEPLOT_WERROR="$werror" >/dev/null
    else
      cmake -S . -B "$host" -DROSEPLOT_BENCHMARKS=OFF -DROSEPLOT_WERROR="$werror" >/dev/null
    fi
  fi
  cmake --build "$host" -j "$(nproc)" --target "$target"
  host="$(cd "$host" && pwd)"
}

# The source as it would be committed, copied into the new folder DEST:
# what git tracks and what it would add, without the build trees; from a
# tree without git, all but build/.
copy_source() {
  local dest=$1
  rm -rf "$dest"
  mkdir -p "$dest"
  if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files -z --cached --others --exclude-standard |
      while IFS= read -r -d '' file; do
        if [[ -e $file || -L $file ]]; then printf '%s\0' "$file"; fi
      done | tar --null -T - -cf - | tar -xf - -C "$dest"
  else
    tar --exclude=./build --exclude=node_modules -cf - . | tar -xf - -C "$dest"
  fi
}

# A check's failure, counted in failures; and the heading of a step.
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
step() { echo "-- $*"; }
