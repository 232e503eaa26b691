#!/usr/bin/env bash
# Builds pinbloom and runs every test.
#   bash scripts/test.sh              release-with-debug-info build (build/relwithdebinfo)
#   bash scripts/test.sh --sanitize   AddressSanitizer + UndefinedBehaviorSanitizer build (build/sanitize)
#   bash scripts/test.sh --tsan       ThreadSanitizer build of the threaded parts (build/tsan)
#   bash scripts/test.sh --quick      the release build without the 20-level window road (label `road`)
#                                     and the level set's measure and chunk checks (label `levelset`)
# Extra arguments after the options are passed to ctest (for example -R StoreTest).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
config=relwithdebinfo
quick=()
case "${1:-}" in
  --sanitize) config=sanitize; shift ;;
  --tsan) config=tsan; shift ;;
  --quick) quick=(-LE '^(road|levelset)$'); shift ;;
esac
bash "$root/scripts/install-deps.sh"
cmake --preset "$config" -S "$root" >/dev/null
cmake --build --preset "$config"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$root/tests/tsan.supp"
ctest --preset "$config" ${quick[@]+"${quick[@]}"} "$@"
