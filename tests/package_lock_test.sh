#!/usr/bin/env bash
# The scripts' package manager while another one holds its lock: an
# apt-get of the test's own on the PATH answers as apt-get does when the
# lock is held, for a few calls or for good. The scripts wait and say so
# once, then go on when the lock is free; they give up when the wait is
# over; a failure that is not the lock's is the command's own, at once.
# Exit code 77 (skipped) when not root: the scripts then use sudo.
#   tests/package_lock_test.sh CHECKOUT
set -uo pipefail
checkout=$1
[ "$(id -u)" -eq 0 ] || { echo "not root: the scripts would call sudo; skipped"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# apt-get that finds the lock held for the first $LOCKED calls (all of them
# when "always"), and then fails with $THEN (0: succeeds).
cat >"$work/apt-get" <<'TOOL'
#!/usr/bin/env bash
calls=$(($(cat "$WORK/calls" 2>/dev/null || echo 0) + 1))
echo "$calls" >"$WORK/calls"
if [ "$LOCKED" = always ] || [ "$calls" -le "$LOCKED" ]; then
  echo "E: Could not get lock /var/lib/dpkg/lock-frontend. It is held by process 4711 (apt-get)" >&2
  echo "E: Unable to acquire the dpkg frontend lock (/var/lib/dpkg/lock-frontend), is another process using it?" >&2
  exit 100
fi
[ "$THEN" -eq 0 ] || echo "E: Unable to locate package no-such-package" >&2
exit "$THEN"
TOOL
chmod +x "$work/apt-get"

# locked then wait: exit code, the calls made, what the standard error holds.
run() {
  rm -f "$work/calls"
  local status=0
  WORK=$work LOCKED=$1 THEN=$2 ROSEPLOT_PACKAGE_LOCK_WAIT=$3 PATH="$work:$PATH" \
    bash -c '. "$1/scripts/script-common.sh" && package_manager apt-get install -y -qq x' \
    run "$checkout" >"$work/out" 2>"$work/err" || status=$?
  echo "$status $(cat "$work/calls")"
}

result=$(run 2 0 60)
[ "$result" = "0 3" ] || fail "held for two calls: exit code and calls $result, not 0 3"
[ "$(grep -c "^Waiting for the package manager's lock (up to 60 s): E: Could not get lock" "$work/err")" -eq 1 ] ||
  fail "the wait is not said once: $(cat "$work/err")"

start=$SECONDS
result=$(run always 0 3)
[ "${result%% *}" = 100 ] || fail "held for good: exit code ${result%% *}, not apt-get's 100"
[ $((SECONDS - start)) -lt 20 ] || fail "held for good: gave up after $((SECONDS - start)) s, not 3"
grep -q "Gave up waiting for the package manager's lock after 3 s: apt-get install" "$work/err" ||
  fail "held for good: no word of giving up: $(cat "$work/err")"

result=$(run 0 100 60)
[ "$result" = "100 1" ] || fail "another failure: exit code and calls $result, not 100 1"
grep -q "Unable to locate package" "$work/err" || fail "another failure: apt-get's message is lost"
if grep -q Waiting "$work/err"; then fail "another failure is taken for the lock"; fi
echo "the package manager waits for its lock, says so, and gives up in time"
