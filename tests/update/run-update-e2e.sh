#!/usr/bin/env bash
# The update end to end with the real program: a private X server with a
# window manager, a local update server that offers version 9.9.9 (the
# program is 1.0.0) at about 1.3 MB a second, and TESSERA_UPGRADE_URL pointing
# at it. The start's version check marks the software button and queues the
# update; the download shows its progress dialog; the question is answered
# "Yes" with xdotool; the script updater of the archive writes a marker and
# the program must have ended with status 0.
#
#   tests/update/run-update-e2e.sh [BUILD-FOLDER]     (default build/asan)
#
# Needs the targets tessera, update-test-server and x11-screenshot built,
# Xvfb, openbox and xdotool.
#
# Screenshots: BUILD-FOLDER/screenshots/update-e2e/. Exit status 0 = passed.
set -euo pipefail

build=$(cd "${1:-build/asan}" && pwd)
program="$build/dist/tessera"
shots="$build/screenshots/update-e2e"
[ -x "$program" ] || { echo "missing $program" >&2; exit 1; }
for tool in x11-screenshot update-test-server; do
    [ -x "$build/bin/$tool" ] || { echo "missing $build/bin/$tool (build target $tool)" >&2; exit 1; }
done
mkdir -p "$shots"
rm -f "$shots"/*.png

work=$(mktemp -d "${TMPDIR:-/tmp}/tessera-update-e2e.XXXXXX")
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT INT TERM

marker="$work/updater-ran"
mkdir -p "$work/config" "$work/data" "$work/runtime"
chmod 700 "$work/runtime"

# The update server: version 9.9.9, its archive with a script updater that
# writes the marker, and the archive's digest (update-test-server).
"$build/bin/update-test-server" "$marker" "$work/port" 2> "$work/server.log" &
server=$!
pids+=($server)
for _ in $(seq 50); do [ -s "$work/port" ] && break; sleep 0.1; done
port=$(head -1 "$work/port")

# A display number no other X server holds (tests run side by side).
number=$((100 + RANDOM % 800))
while [ -e "/tmp/.X$number-lock" ]; do number=$((number + 1)); done
display=:$number
Xvfb "$display" -screen 0 1600x900x24 -nolisten tcp > "$work/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 50); do DISPLAY=$display xdotool getdisplaygeometry > /dev/null 2>&1 && break; sleep 0.1; done
DISPLAY=$display openbox > "$work/openbox.log" 2>&1 &
pids+=($!)
sleep 1

# The end-to-end tests' screenshot tool (target x11-screenshot).
shot() { "$build/bin/x11-screenshot" "$display" "$shots/$1.png" > /dev/null 2>&1 || echo "no screenshot $1"; }

DISPLAY=$display XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work/runtime" \
    TESSERA_UPGRADE_URL="http://127.0.0.1:$port/sw/" ASAN_OPTIONS=detect_leaks=0 \
    "$program" > "$work/tessera.log" 2>&1 &
tessera=$!

wait_window() {
    for _ in $(seq 300); do
        DISPLAY=$display xdotool search --name "^$1\$" 2>/dev/null | head -1 && return 0
        sleep 0.1
    done
    return 1
}

wait_window DownloadDlg > /dev/null || { echo "FAIL: no progress dialog"; cat "$work/tessera.log"; exit 1; }
sleep 1.2
shot 1-progress
sleep 1
shot 2-progress-later
box=$(wait_window UpdateMessageBox) || { echo "FAIL: no question"; cat "$work/tessera.log"; exit 1; }
sleep 0.5
shot 3-question
eval "$(DISPLAY=$display xdotool getwindowgeometry --shell "$box")"
# "Yes" is the left button of the 380 x 200 box, 56 px above its bottom.
DISPLAY=$display xdotool mousemove $((X + 120)) $((Y + 162)) click 1

status=0
for _ in $(seq 100); do kill -0 "$tessera" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$tessera" 2>/dev/null; then
    echo "FAIL: the program did not end after Yes"; shot 4-still-running; exit 1
fi
wait "$tessera" || status=$?
for _ in $(seq 50); do [ -s "$marker" ] && break; sleep 0.1; done
echo "program exit status: $status"
echo "marker: $(cat "$marker" 2>/dev/null || echo '<none>')"
kill "$server" 2>/dev/null && wait "$server" 2>/dev/null || true
sed 's/^/  /' "$work/server.log"
[ "$status" -eq 0 ] && [ -s "$marker" ] && echo "PASS" || { echo "FAIL"; exit 1; }
