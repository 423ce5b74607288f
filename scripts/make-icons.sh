#!/usr/bin/env bash
# Makes the icons in data/icons/hicolor/ again from the program's pictures,
# docs/roseplot.png and docs/roseplot.svg (the scalable one); run it when
# either changes (the test icons_are_current_with_the_picture says so).
set -euo pipefail
cd "$(dirname "$0")/.."
python3 data/icons/make_icons.py --write data/icons
