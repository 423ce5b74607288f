#!/usr/bin/env bash
# The menu entry and the AppStream metainfo as their validators read them,
# with no network: no error and no warning.
#   tests/desktop/validate_test.sh DESKTOP-FILE METAINFO-FILE
# Exit code 77 (skipped) without desktop-file-utils or appstream.
set -uo pipefail
for tool in desktop-file-validate appstreamcli; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed: skipped"; exit 77; }
done
failures=0
# desktop-file-validate exits 0 on warnings as well: they fail here.
if ! out=$(desktop-file-validate "$1" 2>&1) || grep -qE '(error|warning):' <<<"$out"; then
  echo "FAIL: desktop-file-validate $1:"; echo "$out"; failures=$((failures + 1))
fi
if ! out=$(appstreamcli validate --no-net --no-color "$2" 2>&1); then
  echo "FAIL: appstreamcli validate --no-net $2:"; echo "$out"; failures=$((failures + 1))
fi
[ "$failures" -eq 0 ] || exit 1
echo "the desktop entry and the metainfo are valid"
