#!/usr/bin/env bash
# Builds pinbloom and starts the game. Arguments are passed to the game
# (for example: bash scripts/run.sh --headless --frames 600).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/scripts/install-deps.sh"
cmake --preset relwithdebinfo -S "$root" >/dev/null
cmake --build --preset relwithdebinfo --target pinbloom
exec "$root/build/relwithdebinfo/app/pinbloom" "$@"
