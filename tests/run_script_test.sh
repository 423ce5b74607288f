#!/usr/bin/env bash
# ./run.sh started from another folder, without a display: the program runs
# where the user stands, so that the names it is given are the user's, and
# "saved in" is said only of a picture that was saved, with the name given.
# The checkout's release build, in which the test runs, is used as it is:
# not configured again.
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
[ "$(tree_files)" = "$tree_before" ] || fail "run.sh configured the build under test again"
echo "run.sh keeps the caller's folder and says only what it saved"
