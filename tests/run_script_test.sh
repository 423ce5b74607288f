#!/usr/bin/env bash
# ./run.sh started from another folder, without a display: the program runs
# where the user stands, so that the names it is given are the user's, and
# "saved in" is said only of a picture that was saved, with the name given.
# run.sh builds the program alone in a tree of its own: the checkout's
# release build, in which the test runs, is left as it is.
#   tests/run_script_test.sh CHECKOUT
set -euo pipefail
checkout=$1
tree_files() { stat -c '%n %Y %s' "$checkout"/build/release/{CMakeCache.txt,Makefile,CTestTestfile.cmake}; }
tree_before=$(tree_files)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
unset DISPLAY WAYLAND_DISPLAY
fail() { echo "FAIL: $*" >&2; exit 1; }

"$checkout/run.sh" --png rel.png --plot rel.hgl 2>err.txt >out.txt || fail "run.sh exited with $?: $(cat err.txt)"
[ -s rel.png ] || fail "rel.png is not where run.sh was started"
[ -s rel.hgl ] || fail "rel.hgl is not where run.sh was started"
grep -qx "No desktop: the picture is saved in rel.png" err.txt || fail "no saved line for rel.png: $(cat err.txt)"

# The options are the program's: a new one's value is not taken for a file,
# and --png shortened still names the picture.
"$checkout/run.sh" --amplitude -2 --pn short.png 2>err.txt >out.txt || fail "run.sh exited with $?: $(cat err.txt)"
[ -s short.png ] || fail "short.png is not where run.sh was started"
grep -qx "No desktop: the picture is saved in short.png" err.txt || fail "no saved line for short.png: $(cat err.txt)"

for option in --help --version; do
  "$checkout/run.sh" "$option" 2>err.txt >out.txt || fail "run.sh $option exited with $?"
  [ -s out.txt ] || fail "run.sh $option printed nothing"
  if grep -q "saved" err.txt out.txt; then fail "run.sh $option says a picture was saved"; fi
done

# A run that fails saves nothing and says nothing of it.
if "$checkout/run.sh" --png kept.png --plot "$work/no/such/folder/p.hgl" 2>err.txt >out.txt; then
  fail "a plot in a folder that is not there did not fail"
fi
[ ! -e kept.png ] || fail "a failed run left kept.png"
if grep -q "saved" err.txt out.txt; then fail "a failed run says a picture was saved"; fi
# The SVG alone: no picture is saved, in the checkout or anywhere.
default_picture="$checkout/build/roseplot.png"
before=$(stat -c %Y.%s "$default_picture" 2>/dev/null || echo none)
"$checkout/run.sh" --svg only.svg 2>err.txt >out.txt || fail "run.sh --svg exited with $?: $(cat err.txt)"
[ -s only.svg ] || fail "only.svg is not where run.sh was started"
[ "$(stat -c %Y.%s "$default_picture" 2>/dev/null || echo none)" = "$before" ] ||
  fail "run.sh --svg wrote $default_picture"
if grep -q "saved" err.txt out.txt; then fail "run.sh --svg says a picture was saved"; fi

# An X display that takes the connection and never answers (a dead
# `ssh -X` forwarding) is no desktop, and no wait without end: the picture
# is saved instead.
port_file=$work/port
python3 -c '
import socket, sys, time
s = socket.socket()
s.bind(("127.0.0.1", 0))
s.listen(8)
open(sys.argv[1], "w").write(str(s.getsockname()[1]))
held = []
while True:
    held.append(s.accept()[0])
' "$port_file" &
listener=$!
trap 'kill $listener 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 100); do [ -s "$port_file" ] && break; sleep 0.05; done
display_number=$(( $(cat "$port_file") - 6000 ))
if [ "$display_number" -ge 0 ]; then
  start=$SECONDS
  DISPLAY=127.0.0.1:$display_number timeout 60 "$checkout/run.sh" --png silent.png 2>err.txt >out.txt ||
    fail "run.sh on a silent display exited with $?: $(cat err.txt)"
  [ $((SECONDS - start)) -lt 30 ] || fail "run.sh waited $((SECONDS - start)) s for a silent display"
  [ -s silent.png ] || fail "run.sh on a silent display saved no picture"
fi

[ "$(tree_files)" = "$tree_before" ] || fail "run.sh configured the build under test again"
[ -x "$checkout/build/program/program/roseplot" ] || fail "run.sh built no program in build/program"
[ ! -e "$checkout/build/program/tests" ] || fail "run.sh built the tests as well"
echo "run.sh keeps the caller's folder and says only what it saved"
