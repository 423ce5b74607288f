#!/usr/bin/env bash
# Fails when a C++ file of the tree is not formatted as .clang-format says,
# and lists the files.
set -euo pipefail
cd "$(dirname "$0")/.."
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files '*.h' '*.cpp')
else
  mapfile -t files < <(find system numbers console graphics plotter plotunit program tests bench \( -name '*.h' -o -name '*.cpp' \) | sort)
fi
# All files in one run of clang-format; only when that finds a fault, one
# run a file, to name them.
unformatted=()
if ! clang-format --dry-run --Werror "${files[@]}" >/dev/null 2>&1; then
  for f in "${files[@]}"; do
    clang-format --dry-run --Werror "$f" >/dev/null 2>&1 || unformatted+=("$f")
  done
fi
if [ ${#unformatted[@]} -gt 0 ]; then
  echo "Not formatted (run clang-format -i on them):" >&2
  printf '  %s\n' "${unformatted[@]}" >&2
  exit 1
fi
echo "All ${#files[@]} C++ files are formatted."
