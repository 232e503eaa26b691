#!/usr/bin/env bash
# The real program over ordinary folder set-ups and over damaged installs.
# - Links in the path to the data folder (a linked HOME, a linked parent, a
#   linked data folder): saved progress is found and saved again.
# - A settings file made read-only for one start (as a normal user): that
#   start leaves nothing behind that stops the next start from saving.
# - A linked analytics folder is not written through; a normal start logs
#   no error but the bonus level's.
# - Stored values of the wrong type: the level edited in as text is read,
#   an unreadable one is kept aside and never written over.
# - Damaged installs (the catalogue missing or refused, every level gone, the
#   decor missing or refused, a sound file empty or cut short): a headless run
#   says so and exits non-zero within 20 s on a loaded machine; in a window (under Xvfb, when it is
#   there) the error screen is drawn.
#   install_trouble_test.sh PINBLOOM ASSETS
set -uo pipefail
pinbloom="$1"
assets="$2"
base="$(mktemp -d)"
chmod 755 "$base"
trap 'rm -rf "$base"' EXIT

fail=0
failed() { echo "FAIL [$case]: $*"; fail=1; }
query() { sqlite3 "file:$1?mode=ro" "$2"; }
value() { query "$1/settings.db" "SELECT value FROM settings WHERE key = '$2'"; }
run() { # data-dir output [more options]
    local data="$1" out="$2"
    shift 2
    timeout 60 "$pinbloom" --headless --frames 200 --data-dir "$data" "$@" >"$out" 2>&1
}
if ! command -v sqlite3 >/dev/null; then
    echo "skipped: no sqlite3 shell to look into the settings file"
    exit 77
fi

# --- links in the path to the data folder
case="linked HOME"
mkdir -p "$base/disk/home" && ln -s "$base/disk/home" "$base/home"
HOME="$base/home" XDG_DATA_HOME="" PINBLOOM_DATA_DIR="" timeout 60 "$pinbloom" --headless --frames 200 \
    >"$base/h1.txt" 2>&1 || failed "the first start failed"
data="$base/disk/home/.local/share/pinbloom"
[[ -f "$data/settings.db" ]] || failed "no settings file under the linked HOME"
sqlite3 "$data/settings.db" "UPDATE settings SET value = 63 WHERE key = 'UserLevel'"
HOME="$base/home" XDG_DATA_HOME="" PINBLOOM_DATA_DIR="" timeout 60 "$pinbloom" --headless --frames 200 \
    >"$base/h2.txt" 2>&1 || failed "the second start failed"
grep -q '\[error\] store:' "$base/h2.txt" && failed "a store error: $(grep 'store:' "$base/h2.txt" | head -1)"
[[ "$(value "$data" UserLevel)" == 63 ]] || failed "the level is $(value "$data" UserLevel), not the saved 63"
[[ "$(value "$data" game.session_number)" == 2 ]] || failed "the second start was not saved"

case="linked data folder"
mkdir "$base/x" && ln -s "$base/x" "$base/xl"
run "$base/xl" "$base/l1.txt" && run "$base/xl" "$base/l2.txt" || failed "a start failed"
[[ "$(value "$base/x" game.session_number)" == 2 ]] || failed "the starts were not saved through the link"
grep -q 'reached through a link' "$base/l1.txt" || failed "the log does not say the folder is reached through a link"

case="normal start"
grep '\[error\]' "$base/l2.txt" | grep -v 'BONUS LEVEL' | grep -q . &&
    failed "a normal start logs errors: $(grep '\[error\]' "$base/l2.txt" | grep -v 'BONUS LEVEL' | head -2)"

case="linked analytics folder"
mkdir -p "$base/an/data" "$base/an/elsewhere" && ln -s "$base/an/elsewhere" "$base/an/data/analytics"
run "$base/an/data" "$base/an.txt" || failed "the start failed"
[[ -z "$(ls -A "$base/an/elsewhere")" ]] || failed "files were written through the link: $(ls "$base/an/elsewhere")"
grep -q 'is a symbolic link, which is not followed' "$base/an.txt" || failed "the link is not named"

# --- a settings file read-only for one start, as a normal user (root writes anyway)
case="read-only settings file"
if [[ "$(id -u)" == 0 ]] && command -v setpriv >/dev/null && id nobody >/dev/null 2>&1; then
    data="$base/ro"
    mkdir "$data" && chown nobody "$data"
    as_nobody() { setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups "$@"; }
    as_nobody timeout 60 "$pinbloom" --headless --frames 200 --data-dir "$data" >"$base/r1.txt" 2>&1 ||
        failed "the first start failed"
    chmod 0444 "$data/settings.db"
    as_nobody timeout 60 "$pinbloom" --headless --frames 200 --data-dir "$data" >"$base/r2.txt" 2>&1 ||
        failed "the read-only start failed"
    grep -q 'cannot be written' "$base/r2.txt" || failed "the read-only start did not say the file cannot be written"
    for companion in settings.db-wal settings.db-shm; do
        [[ -e "$data/$companion" ]] && failed "the read-only start left $companion ($(stat -c %a "$data/$companion"))"
    done
    chmod 0600 "$data/settings.db"
    as_nobody timeout 60 "$pinbloom" --headless --frames 200 --data-dir "$data" >"$base/r3.txt" 2>&1 ||
        failed "the start after it failed"
    grep -q 'store:' "$base/r3.txt" && failed "the start after it: $(grep 'store:' "$base/r3.txt" | head -1)"
    [[ "$(value "$data" game.session_number)" == 2 ]] || failed "the start after it did not save"
    # A store left that way by an older run is mended at the next start.
    : >"$data/settings.db-wal" && : >"$data/settings.db-shm" && chmod 0444 "$data"/settings.db-{wal,shm}
    chown nobody "$data"/settings.db-{wal,shm}
    as_nobody timeout 60 "$pinbloom" --headless --frames 200 --data-dir "$data" >"$base/r4.txt" 2>&1 ||
        failed "the start over companions without write permission failed"
    grep -q '\[error\] store:' "$base/r4.txt" && failed "companions without write permission: $(grep 'store:' "$base/r4.txt" | head -1)"
    [[ "$(value "$data" game.session_number)" == 3 ]] || failed "the start over old companions did not save"
else
    echo "skipped [$case]: needs root, setpriv and the user nobody"
fi

# --- stored values of the wrong type
case="level stored as text"
data="$base/typed"
mkdir "$data"
run "$data" "$base/t1.txt" || failed "the first start failed"
sqlite3 "$data/settings.db" "UPDATE settings SET value = '12' WHERE key = 'UserLevel'"
run "$data" "$base/t2.txt" || failed "the start failed"
[[ "$(value "$data" UserLevel)" == 12 ]] || failed "the level is '$(value "$data" UserLevel)', not 12"
case="level stored as a blob"
sqlite3 "$data/settings.db" "UPDATE settings SET value = x'0c' WHERE key = 'UserLevel'"
run "$data" "$base/t3.txt" || failed "the start failed"
[[ "$(query "$data/settings.db" "SELECT quote(value) FROM settings_kept_aside WHERE key = 'UserLevel'")" == "X'0C'" ]] ||
    failed "the unreadable level is not kept aside"
case="negative level"
sqlite3 "$data/settings.db" "UPDATE settings SET value = -5 WHERE key = 'UserLevel'"
run "$data" "$base/t4.txt" || failed "the start failed"
[[ "$(value "$data" UserLevel)" == 0 ]] || failed "the level -5 became $(value "$data" UserLevel), not 0"
grep -q 'stored level -5 is below 0' "$base/t4.txt" || failed "no warning about the level -5"

# --- damaged installs
damage() { # name: a copy of the shipped data with one fault
    local copy="$base/install-$1"
    cp -r "$assets" "$copy"
    local sound
    sound="$(ls "$copy/audio" | head -1)"
    case "$1" in
        missing) rm "$copy/catalogue.json" ;;
        bad-json) echo '{"version": 1, "assets": [' >"$copy/catalogue.json" ;;
        empty) : >"$copy/catalogue.json" ;;
        version) sed -i 's/"version": 1/"version": 7/' "$copy/catalogue.json" ;;
        wrong-type) echo '{"version": 1, "assets": {}}' >"$copy/catalogue.json" ;;
        folder) rm "$copy/catalogue.json" && mkdir "$copy/catalogue.json" ;;
        array) echo '[]' >"$copy/catalogue.json" ;;
        assets-null) echo '{"version": 1, "assets": null}' >"$copy/catalogue.json" ;;
        no-assets) echo '{"version": 1, "assets": []}' >"$copy/catalogue.json" ;;
        fifo) rm "$copy/catalogue.json" && mkfifo "$copy/catalogue.json" ;;
        no-levels) rm "$copy"/levels/*.json ;;
        no-decor) rm "$copy/decor/LevelDecor.json" ;;
        bad-decor) echo '{"version": 2, "root": {"components": [{"type": "Nothing"}]}}' >"$copy/decor/LevelDecor.json" ;;
        sound-empty) : >"$copy/audio/$sound" ;;
        sound-cut) truncate -s 60 "$copy/audio/$sound" ;;
    esac
    echo "$copy"
}
for case in missing bad-json empty version wrong-type folder array assets-null no-assets fifo no-levels no-decor \
    bad-decor sound-empty sound-cut; do
    install="$(damage "$case")"
    start=$(date +%s%N)
    PINBLOOM_ASSETS_DIR="$install" timeout 30 "$pinbloom" --headless --data-dir "$base/d-$case" \
        >"$base/o-$case.txt" 2>&1
    code=$?
    took=$(( ($(date +%s%N) - start) / 1000000 ))
    [[ "$code" != 0 && "$code" != 124 ]] || failed "exit $code"
    # The game says so at once; the bound leaves room for a loaded machine
    # (the suite runs many programs beside this one, under the sanitizers
    # too), while the 30 s timeout above catches a start that hangs.
    (( took < 20000 )) || failed "took $took ms"
    grep -q "pinbloom: the game's files are damaged (.*); reinstall the game" "$base/o-$case.txt" ||
        { failed "no message saying the install is damaged"; tail -n 5 "$base/o-$case.txt"; }
done

# The window: the error screen (a white panel on the dark backdrop) is drawn.
case="window"
# Not under a faked clock (scripts/clock-matrix.sh): the picture does not
# depend on the date, and xvfb-run's X server, should it outlive its run
# there, holds libfaketime's pipe open so the whole faked run never ends.
if [[ "${LD_PRELOAD:-}" == *faketime* ]]; then
    echo "window: skipped under a faked clock"
elif command -v xvfb-run >/dev/null && command -v python3 >/dev/null; then
    install="$(damage window)"
    rm "$install/catalogue.json"
    # xvfb-run -a can lose the race for a display number to another X server
    # starting at the same moment (other window tests run beside this one):
    # then the game never ran, and the start is tried again.
    # The game's own exit code is kept in a file: xvfb-run's code can be its
    # own (5 when it could not remove its temporary folder afterwards). The
    # authority file lives in this test's folder, so xvfb-run makes none.
    for attempt in 1 2 3; do
        rm -f "$base/code-window"
        PINBLOOM_ASSETS_DIR="$install" SDL_AUDIODRIVER=dummy timeout 60 \
            xvfb-run -a -f "$base/xauth-$attempt" -s "-screen 0 1280x1024x24" \
            sh -c '"$@"; echo $? >"$0"' "$base/code-window" \
            "$pinbloom" --frames 60 --screenshot "$base/window.png" --data-dir "$base/d-window" \
            >"$base/o-window.txt" 2>&1
        code=$?
        [[ -s "$base/code-window" ]] && code="$(cat "$base/code-window")"
        if [[ "$code" == 1 ]] || grep -q "damaged" "$base/o-window.txt"; then
            break
        fi
        echo "window start $attempt: exit $code: $(tail -n 2 "$base/o-window.txt" | tr '\n' ' ')"
        sleep 1
    done
    [[ "$code" == 1 ]] || failed "exit $code, not 1"
    [[ -s "$base/window.png" ]] || failed "no picture written: $(tail -n 4 "$base/o-window.txt" | tr '\n' ' ')"
    python3 - "$base/window.png" <<'EOF' || failed "the error screen is not drawn"
import struct, sys, zlib
data = open(sys.argv[1], "rb").read()
pos, idat, width, height = 8, b"", 0, 0
while pos < len(data):
    length, kind = struct.unpack(">I4s", data[pos:pos + 8])
    body = data[pos + 8:pos + 8 + length]
    if kind == b"IHDR":
        width, height, depth, colour = struct.unpack(">IIBB", body[:10])
        channels = {2: 3, 6: 4}[colour]
    elif kind == b"IDAT":
        idat += body
    pos += 12 + length
raw, rows, stride = zlib.decompress(idat), [], width * channels
previous = bytearray(stride)
for y in range(height):
    kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
    for i in range(stride):
        a = line[i - channels] if i >= channels else 0
        b, c = previous[i], previous[i - channels] if i >= channels else 0
        p = a + b - c
        pred = {0: 0, 1: a, 2: b, 3: (a + b) // 2,
                4: a if abs(p - a) <= abs(p - b) and abs(p - a) <= abs(p - c) else b if abs(p - b) <= abs(p - c) else c}[kind]
        line[i] = (line[i] + pred) & 255
    rows.append(line)
    previous = line
def pixel(x, y):
    return tuple(rows[int(y)][int(x) * channels:int(x) * channels + 3])
panel = pixel(width * 0.2, height * 0.45)   # inside the panel, beside its text
backdrop = pixel(width * 0.5, height * 0.1)  # above it
print("panel", panel, "backdrop", backdrop)
sys.exit(0 if min(panel) > 230 and max(backdrop) < 110 else 1)
EOF
else
    echo "skipped [$case]: needs xvfb-run and python3"
fi

exit $fail
