#!/usr/bin/env bash
# Checks that the C++ sources of the repository are formatted as .clang-format
# says, without changing them; prints each file that differs and exits with 1
# when any does.
#   bash scripts/format-check.sh            every tracked .h/.hpp/.cpp file
#   bash scripts/format-check.sh FILE...    only these
# Not run by CI yet: the tree is formatted once first.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
format="${CLANG_FORMAT:-clang-format}"
if ! command -v "$format" >/dev/null 2>&1; then
  echo "format-check: $format not found (set CLANG_FORMAT)" >&2
  exit 2
fi
if [ "$#" -gt 0 ]; then
  files=("$@")
else
  mapfile -t files < <(git ls-files '*.h' '*.hpp' '*.cpp')
fi
differ=0
for file in "${files[@]}"; do
  if ! "$format" --dry-run --Werror --style=file "$file" >/dev/null 2>&1; then
    echo "$file"
    differ=$((differ + 1))
  fi
done
if [ "$differ" -gt 0 ]; then
  echo "format-check: $differ file(s) differ from .clang-format (clang-format -i FILE formats one)" >&2
  exit 1
fi
echo "format-check: ${#files[@]} file(s) formatted"
