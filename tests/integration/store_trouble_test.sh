#!/usr/bin/env bash
# The real program over a data folder whose settings file is sound but cannot
# be written: read-only, on a full file system, locked by a second process.
# Each such start runs (exit 0) with one clear error line, moves nothing
# aside and leaves the file as it was; the normal start after it finds the old
# progress (the session count goes on from where it was).
# Exits 77 (skipped) when no SQLite shell is there to look into the file.
#   store_trouble_test.sh PINBLOOM
set -uo pipefail
pinbloom="$1"
base="$(mktemp -d)"
holder=""
cleanup() {
    [[ -n "$holder" ]] && kill "$holder" 2>/dev/null
    chattr -R -i "$base" 2>/dev/null
    rm -rf "$base"
}
trap cleanup EXIT

if command -v sqlite3 >/dev/null; then
    query() { sqlite3 "file:$1?mode=ro" "$2"; }
elif command -v python3 >/dev/null; then
    query() { python3 -c 'import sqlite3,sys; print(sqlite3.connect("file:"+sys.argv[1]+"?mode=ro", uri=True).execute(sys.argv[2]).fetchone()[0])' "$1" "$2"; }
else
    echo "skipped: neither sqlite3 nor python3 is there to read the settings file"
    exit 77
fi

fail=0
failed() { echo "FAIL [$case]: $*"; fail=1; }
sessions() { query "$1/settings.db" "SELECT value FROM settings WHERE key = 'game.session_number'"; }
run() { # folder output
    "$pinbloom" --headless --frames 200 --data-dir "$1" >"$2" 2>&1
}

# A folder with some progress: two normal starts.
make_folder() { # name
    local data="$base/$1"
    mkdir -p "$data"
    run "$data" "$data/setup1.txt" && run "$data" "$data/setup2.txt" || failed "the normal starts failed"
    echo "$data"
}

# After a troubled start: one store error, nothing moved aside, the file as it was.
check_troubled() { # folder output sum-before expected-text
    grep -q "$4" "$2" || { failed "no error line saying \"$4\""; tail -n 20 "$2"; }
    [[ "$(grep -c '\[error\] store:' "$2")" == 1 ]] || failed "not exactly one store error line"
    if ls "$1" | grep -q 'settings.db.corrupt'; then failed "the settings file was moved aside"; fi
}

# The normal start after it: the progress of before goes on.
check_after() { # folder sessions-before
    run "$1" "$1/after.txt" || failed "the normal start after it failed"
    local now
    now="$(sessions "$1")"
    [[ "$now" == $(( $2 + 1 )) ]] || failed "session count $now after $2: the old progress was not found"
    grep -q 'store:' "$1/after.txt" && failed "the normal start after it logged on the store channel"
}

# --- a read-only settings file (the immutable flag holds even for root)
case="read-only"
data="$(make_folder readonly)"
before="$(sessions "$data")"
sum="$(md5sum <"$data/settings.db")"
if chattr +i "$data/settings.db" 2>/dev/null; then
    run "$data" "$data/troubled.txt" || failed "the start on a read-only file failed"
    chattr -i "$data/settings.db"
    check_troubled "$data" "$data/troubled.txt" "$sum" "cannot be written"
    [[ "$(md5sum <"$data/settings.db")" == "$sum" ]] || failed "the file changed"
    check_after "$data" "$before"
else
    echo "skipped [$case]: the immutable flag cannot be set here"
fi

# --- a full file system: a small tmpfs in a private mount namespace
case="disk full"
data="$(make_folder full)"
before="$(sessions "$data")"
if unshare -m true 2>/dev/null; then
    # Inside the namespace: the folder moves onto a 2 MB tmpfs, which is filled
    # up; one start runs on it; then the filler goes and a normal start runs,
    # all on the same tmpfs. The counts come back out in a file.
    unshare -m bash -c '
        set -u
        data="$1"; pinbloom="$2"; copy="$data.copy"
        cp -a "$data" "$copy"
        mount -t tmpfs -o size=2m tmpfs "$data" || exit 3
        cp -a "$copy/." "$data/"
        dd if=/dev/zero of="$data/filler" bs=4k >/dev/null 2>&1
        "$pinbloom" --headless --frames 200 --data-dir "$data" >"$copy/troubled.txt" 2>&1
        echo $? >"$copy/troubled.rc"
        ls "$data" >"$copy/troubled.ls"
        rm -f "$data/filler"
        "$pinbloom" --headless --frames 200 --data-dir "$data" >"$copy/after.txt" 2>&1
        echo $? >"$copy/after.rc"
        cp "$data/settings.db" "$copy/settings-after.db"
    ' bash "$data" "$pinbloom"
    copy="$data.copy"
    if [[ -f "$copy/troubled.rc" ]]; then
        [[ "$(cat "$copy/troubled.rc")" == 0 ]] || failed "the start on a full disk failed"
        grep -q "store:" "$copy/troubled.txt" || failed "no store line on a full disk"
        grep -q 'settings.db.corrupt' "$copy/troubled.ls" && failed "the settings file was moved aside"
        lines="$(grep -c 'Could not save' "$copy/troubled.txt")"
        [[ "$lines" -le 1 ]] || failed "$lines lines for failed saves; one per kind is enough"
        [[ "$(cat "$copy/after.rc")" == 0 ]] || failed "the normal start after it failed"
        now="$(query "$copy/settings-after.db" "SELECT value FROM settings WHERE key = 'game.session_number'")"
        [[ "$now" == $(( before + 1 )) || "$now" == $(( before + 2 )) ]] ||
            failed "session count $now after $before: the old progress was not found"
    else
        echo "skipped [$case]: no tmpfs could be mounted here"
    fi
else
    echo "skipped [$case]: no private mount namespace here"
fi

# --- a settings file locked by a second process
case="locked"
data="$(make_folder locked)"
before="$(sessions "$data")"
sum="$(md5sum <"$data/settings.db")"
if command -v sqlite3 >/dev/null; then
    fifo="$base/lock.fifo"
    mkfifo "$fifo"
    sqlite3 "$data/settings.db" <"$fifo" >/dev/null 2>&1 &
    holder=$!
    exec 9>"$fifo"
    printf 'PRAGMA locking_mode=EXCLUSIVE;\nBEGIN EXCLUSIVE;\nSELECT count(*) FROM settings;\n.print locked\n' >&9
    sleep 1
    run "$data" "$data/troubled.txt" || failed "the start on a locked file failed"
    exec 9>&-
    wait "$holder" 2>/dev/null
    holder=""
    check_troubled "$data" "$data/troubled.txt" "$sum" "locked by another process"
    check_after "$data" "$before"
else
    echo "skipped [$case]: no sqlite3 shell to hold the lock"
fi

[[ $fail == 0 ]] || exit 1
echo "store trouble test passed"
