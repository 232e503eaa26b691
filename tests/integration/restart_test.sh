#!/usr/bin/env bash
# Two headless starts of the real program over one data folder: the first
# start is reported once, every start is reported, and the planned
# notifications survive and can be listed; a start from a notification is
# reported as such.
# The 3-hour reminder is planned only when it would fire between 09:00 and
# 20:59 local time (now plus 3 hours at the current UTC offset), so what the
# test expects follows the clock it runs under; scripts/clock-matrix.sh runs
# it at fixed night-time clocks.
set -euo pipefail
pinbloom="$1"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT

count() { # name file
    grep -c "\"name\":\"$1\"" "$2" || true
}

# Whether a reminder due 3 hours after the Unix time $1 (local offset $2, as
# +hhmm) falls in the hours it may fire in.
reminder_allowed() {
    local offset=$(( 10#${2:1:2} * 3600 + 10#${2:3:2} * 60 ))
    [[ "${2:0:1}" == "-" ]] && offset=$(( -offset ))
    local hour=$(( (($1 + offset + 3 * 3600) % 86400 + 86400) % 86400 / 3600 ))
    (( hour >= 9 && hour <= 20 ))
}
allowed_at() { # prints yes or no for the clock now
    local now zone
    read -r now zone < <(date '+%s %z')
    if reminder_allowed "$now" "$zone"; then echo yes; else echo no; fi
}

"$pinbloom" --headless --frames 700 --data-dir "$data" >"$data/run1.txt" 2>&1
# The second start plans the notifications anew; the rule is read just before
# and just after it, and when the hour boundary falls in between, either
# outcome is right.
before="$(allowed_at)"
"$pinbloom" --headless --frames 700 --data-dir "$data" --opened-from-notification=notification_3h \
    >"$data/run2.txt" 2>&1
after="$(allowed_at)"

events="$data/analytics/analytics_service.jsonl"
fail=0
[[ "$(count first_game_start "$events")" == 1 ]] || { echo "first_game_start not reported exactly once"; fail=1; }
[[ "$(count game_start "$events")" == 2 ]] || { echo "game_start not reported once per start"; fail=1; }
[[ "$(count notification_opened "$events")" == 1 ]] || { echo "the opening notification was not reported"; fail=1; }

listing="$("$pinbloom" --list-notifications --data-dir "$data" 2>/dev/null)"
[[ -n "$listing" ]] || { echo "no planned notifications listed"; fail=1; }
planned=no
grep -q "delayed_notification_3h" <<<"$listing" && planned=yes
if [[ "$before" == "$after" && "$planned" != "$before" ]]; then
    echo "the 3-hour reminder is planned: $planned, expected: $before (local time $(date '+%H:%M %z'))"
    fail=1
fi

if [[ $fail != 0 ]]; then
    echo "--- first run"; tail -n 40 "$data/run1.txt"
    echo "--- second run"; tail -n 40 "$data/run2.txt"
    exit 1
fi
echo "restart test passed"
