#!/usr/bin/env bash
# Checks that the C++ sources of the repository are formatted as .clang-format
# says, without changing them; prints each file that differs and exits with 1
# when any does.
#   bash scripts/format-check.sh            every tracked C and C++ source and header
#   bash scripts/format-check.sh FILE...    only these
# CI runs it first. The version is pinned (clang-format-14, Debian 12's) because
# another version formats some constructs differently.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
format="${CLANG_FORMAT:-clang-format-14}"
if ! command -v "$format" >/dev/null 2>&1; then
  echo "format-check: $format not found (set CLANG_FORMAT)" >&2
  exit 2
fi
if [ "$#" -gt 0 ]; then
  files=("$@")
else
  mapfile -t files < <(git ls-files '*.h' '*.hpp' '*.cpp' '*.cc' '*.c' '*.inl')
fi
# Batches of files run in parallel; clang-format names each file that differs
# in its "file:line:col: error:" lines.
report="$(printf '%s\0' "${files[@]}" |
  xargs -0 -n 64 -P "$(nproc)" "$format" --dry-run --Werror --style=file 2>&1 >/dev/null || true)"
mapfile -t differing < <(printf '%s\n' "$report" | sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: error:.*/\1/p' | sort -u)
if [ "${#differing[@]}" -gt 0 ]; then
  printf '%s\n' "${differing[@]}"
  echo "format-check: ${#differing[@]} file(s) differ from .clang-format (clang-format-14 -i FILE formats one)" >&2
  exit 1
fi
if printf '%s\n' "$report" | grep -q .; then
  printf '%s\n' "$report" >&2
  echo "format-check: clang-format failed" >&2
  exit 2
fi
echo "format-check: ${#files[@]} file(s) formatted"
