#!/usr/bin/env bash
# Two headless starts of the real program over one data folder: the first
# start is reported once, every start is reported, and the planned
# notifications survive and can be listed; a start from a notification is
# reported as such.
set -euo pipefail
pinbloom="$1"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT

count() { # name file
    grep -c "\"name\":\"$1\"" "$2" || true
}

"$pinbloom" --headless --frames 700 --data-dir "$data" >"$data/run1.txt" 2>&1
"$pinbloom" --headless --frames 700 --data-dir "$data" --opened-from-notification=notification_3h \
    >"$data/run2.txt" 2>&1

events="$data/analytics/analytics_service.jsonl"
fail=0
[[ "$(count first_game_start "$events")" == 1 ]] || { echo "first_game_start not reported exactly once"; fail=1; }
[[ "$(count game_start "$events")" == 2 ]] || { echo "game_start not reported once per start"; fail=1; }
[[ "$(count notification_opened "$events")" == 1 ]] || { echo "the opening notification was not reported"; fail=1; }

listing="$("$pinbloom" --list-notifications --data-dir "$data" 2>/dev/null)"
[[ -n "$listing" ]] || { echo "no planned notifications listed"; fail=1; }
grep -q "delayed_notification_3h" <<<"$listing" || { echo "the 3-hour reminder is not planned"; fail=1; }

if [[ $fail != 0 ]]; then
    echo "--- first run"; tail -n 40 "$data/run1.txt"
    echo "--- second run"; tail -n 40 "$data/run2.txt"
    exit 1
fi
echo "restart test passed"
