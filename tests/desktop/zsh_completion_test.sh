#!/usr/bin/env bash
# The zsh completion parses, and completes every option roseplot --help
# lists and no other.
#   tests/desktop/zsh_completion_test.sh COMPLETION ROSEPLOT
# Exit code 77 (skipped) without zsh.
set -uo pipefail
command -v zsh >/dev/null || { echo "zsh is not installed: skipped"; exit 77; }
zsh -n "$1" || { echo "FAIL: zsh -n $1"; exit 1; }
listed=$("$2" --help | grep -oE '^ +--[a-z-]+' | tr -d ' ' | sort)
# the options of the _arguments specifications: '(...)--name=[' or '--name['
completed=$(grep -oE "^ +'(\([^)]*\))?--[a-z-]+" "$1" | grep -oE -- '--[a-z-]+' | sort)
if [ "$listed" != "$completed" ]; then
  echo "FAIL: $1 completes $(echo $completed), roseplot --help lists $(echo $listed)"
  exit 1
fi
echo "the zsh completion parses and completes every option"
