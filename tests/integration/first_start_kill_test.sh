#!/usr/bin/env bash
# The first start is reported exactly once even when the first run is killed
# at a random moment: over fresh data folders, a first run killed with
# SIGKILL after 5 to 500 ms, then normal starts; over all runs every folder
# must hold exactly one first_game_start event.
#   first_start_kill_test.sh PINBLOOM [ROUNDS]
set -euo pipefail
pinbloom="$1"
rounds="${2:-36}"
parallel=6
base="$(mktemp -d)"
trap 'rm -rf "$base"' EXIT

count_first_starts() { # folder
    cat "$1"/analytics/analytics_service*.jsonl 2>/dev/null | grep -c '"name":"first_game_start"' || true
}

one_round() { # n
    local data="$base/round-$1"
    mkdir -p "$data"
    "$pinbloom" --headless --frames 100000 --data-dir "$data" >"$data/killed.txt" 2>&1 &
    local pid=$!
    # 5 to 500 ms, different in every round.
    sleep "$(printf '0.%03d' $(( (RANDOM % 496) + 5 )))"
    kill -9 "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    # Normal starts: the first that gets as far as reporting it (on a busy
    # machine 700 frames may end before the analytics SDK is ready), then one
    # more, which must not report it again.
    local n=0 starts=0
    while [[ "$n" == 0 && $starts -lt 3 ]]; do
        "$pinbloom" --headless --frames 700 --data-dir "$data" >"$data/normal-$starts.txt" 2>&1
        n="$(count_first_starts "$data")"
        starts=$((starts + 1))
    done
    "$pinbloom" --headless --frames 700 --data-dir "$data" >"$data/normal-last.txt" 2>&1
    n="$(count_first_starts "$data")"
    if [[ "$n" != 1 ]]; then
        echo "round $1: first_game_start reported $n times over all starts"
        tail -n 20 "$data/normal-last.txt"
        return 1
    fi
}

fail=0
for ((start = 0; start < rounds; start += parallel)); do
    pids=()
    for ((n = start; n < start + parallel && n < rounds; ++n)); do
        one_round "$n" &
        pids+=($!)
    done
    for pid in "${pids[@]}"; do
        wait "$pid" || fail=1
    done
done
if [[ $fail != 0 ]]; then
    exit 1
fi
echo "first start reported exactly once in each of $rounds killed first runs"
