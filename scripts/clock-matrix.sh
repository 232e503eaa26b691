#!/usr/bin/env bash
# Runs the game-side tests (game/*, platform/*, app/boot) and the whole-program
# tests again under fixed wall clocks chosen to break day logic, with
# libfaketime. Each test process starts at the given instant and its clock runs
# on from there; the monotonic clock stays real (frame timing, time-outs).
#   bash scripts/clock-matrix.sh            build (release with debug info) and run every setting
#   bash scripts/clock-matrix.sh -R Daily   extra arguments are passed to ctest
# The settings:
#   before-midnight   2027-12-31 23:59 in the machine's own zone (year, month and day end)
#   berlin-spring     Europe/Berlin 2027-03-28 01:59 CET, a minute before the clocks go to 03:00
#   berlin-autumn     Europe/Berlin 2027-10-31 02:59 CEST, a minute before the clocks go back to 02:00
#   kolkata           Asia/Kolkata (UTC+05:30) 2027-06-30 23:59, local midnight at a half-hour UTC instant
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
config=relwithdebinfo
labels='^(game_.*|platform.*|app_boot|integration)$'

# The library is preloaded by hand rather than through the faketime command:
# that command makes every process of the run share one semaphore, and a
# process killed while it holds it (the first-start kill test kills the game
# on purpose) left every other test of the run waiting on it for good.
faketime_lib=""
for candidate in /usr/lib/*/faketime/libfaketime.so.1 /usr/lib/faketime/libfaketime.so.1; do
    if [[ -f "$candidate" ]]; then
        faketime_lib="$candidate"
        break
    fi
done
if [[ -z "$faketime_lib" ]]; then
    echo "clock-matrix: libfaketime is missing (bash scripts/install-deps.sh installs it)" >&2
    exit 1
fi
cmake --preset "$config" -S "$root" >/dev/null
cmake --build --preset "$config"

# name, zone (empty: the machine's own), instant as Unix seconds
utc() { TZ=UTC date -d "$1" +%s; }
settings=(
    "before-midnight||$(date -d '2027-12-31 23:59:00' +%s)"
    "berlin-spring|Europe/Berlin|$(utc '2027-03-28 00:59:00')"
    "berlin-autumn|Europe/Berlin|$(utc '2027-10-31 00:59:00')"
    "kolkata|Asia/Kolkata|$(utc '2027-06-30 18:29:00')"
)

failed=()
for setting in "${settings[@]}"; do
    IFS='|' read -r name zone instant <<<"$setting"
    zone_env=()
    if [[ -n "$zone" ]]; then
        zone_env=("TZ=$zone")
    fi
    shown="$(env "${zone_env[@]}" date -d "@$instant" '+%Y-%m-%d %H:%M:%S %Z')"
    echo "=== clock matrix: $name ($shown) ==="
    # ctest's own run-time limits use the real monotonic clock.
    if ! env "${zone_env[@]}" FAKETIME_FMT=%s FAKETIME_DONT_FAKE_MONOTONIC=1 FAKETIME="@$instant" \
        LD_PRELOAD="$faketime_lib" ctest --preset "$config" -L "$labels" "$@"; then
        failed+=("$name")
    fi
done

if [[ ${#failed[@]} -ne 0 ]]; then
    echo "clock-matrix: failed under ${failed[*]}" >&2
    exit 1
fi
echo "clock-matrix: every setting passed"
