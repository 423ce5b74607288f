#!/usr/bin/env bash
# The icons in the checkout are those that scripts/make-icons.sh makes now
# from the program's picture, pixel for pixel and at their sizes.
#   tests/desktop/icons_test.sh ICONS-FOLDER
# Exit code 77 (skipped) without python3.
set -uo pipefail
command -v python3 >/dev/null || { echo "python3 is not installed: skipped"; exit 77; }
python3 "$1/make_icons.py" --check "$1" || exit 1
echo "the icons are current"
