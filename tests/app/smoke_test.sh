#!/usr/bin/env bash
# Starts the real editor in a real X server on the sample lists, checks that
# its main window appears, then leaves through File > Exit and checks the
# exit code.
set -euo pipefail
source "$(dirname "$0")/../../scripts/xvfb.sh"
editor=$(realpath "$1")
lists=$2

work=$(mktemp -d)
xvfb_pid=
editor_pid=
cleanup() {
    [ -n "$editor_pid" ] && kill "$editor_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

mkdir "$work/lists"
cp "$lists"/*.lst "$work/lists/"

start_xvfb "$work"

(cd "$work" && exec "$editor") >"$work/editor.log" 2>&1 &
editor_pid=$!

window=
for _ in $(seq 150); do
    window=$(xdotool search --onlyvisible --name '^Margrove v1\.00pre-pre-alpha$' 2>/dev/null | head -n1) || true
    [ -n "$window" ] && break
    kill -0 "$editor_pid" 2>/dev/null || { echo "the editor ended early"; cat "$work/editor.log"; exit 1; }
    sleep 0.1
done
[ -n "$window" ] || { echo "the main window did not appear"; cat "$work/editor.log"; exit 1; }
echo "main window $window is up on $DISPLAY"
if [ -n "${MARGROVE_SCREENSHOT:-}" ] && command -v xwd >/dev/null; then
    xwd -silent -id "$window" >"$MARGROVE_SCREENSHOT"
fi

# File > Exit: open the File menu with a click on its title, go up to its last item, confirm.
eval "$(xdotool getwindowgeometry --shell "$window")"
xdotool mousemove --sync $((X + 16)) $((Y + 10)) click 1
sleep 0.5
xdotool key --clearmodifiers Up Return

status=
for _ in $(seq 100); do
    if ! kill -0 "$editor_pid" 2>/dev/null; then
        wait "$editor_pid" && status=0 || status=$?
        break
    fi
    sleep 0.1
done
editor_pid=
[ "$status" = 0 ] || { echo "File > Exit did not end the editor with code 0 (status '${status}')"; cat "$work/editor.log"; exit 1; }
echo "File > Exit ended the editor with code 0"
