#!/usr/bin/env bash
# Drives the Event Record window of the built editor as a modder would, in a
# private X server (1600 × 1000) with a window manager, and saves a PNG of the
# screen after each step: a line's bytes highlighted in the dump with the help
# for the line, the find bar with a match, the folded zero rows, the save
# dialog, a read before any file is chosen, and the window at scale 2.
#
#   scripts/event_record_shots.sh BUILD_DIR OUT_DIR
#
# BUILD_DIR holds the built editor (editor/app/margrove) and the sample lists and
# event file (samples/). Needs Xvfb, openbox, xdotool, xprop and ImageMagick's
# import.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=scripts/x_session.sh
source "$here/x_session.sh"

build=$(cd "${1:?usage: event_record_shots.sh BUILD_DIR OUT_DIR}" && pwd)
out=${2:?usage: event_record_shots.sh BUILD_DIR OUT_DIR}
for tool in Xvfb openbox xdotool xprop xdpyinfo import; do
    command -v "$tool" >/dev/null || { echo "missing $tool"; exit 1; }
done
mkdir -p "$out"
work=$(mktemp -d)
trap 'stop_x_session; rm -rf "$work"' EXIT
mkdir -p "$work/run"
cp -r "$build/samples/lists" "$work/run/"
cp "$build/samples/TEST.EVT" "$work/run/"

shot() {
    sleep 0.6
    import -window root "$out/$1.png"
    echo "$out/$1.png"
}

# A window whose title matches, once it is shown.
window_named() {
    local name=$1 id=
    for _ in $(seq 100); do
        id=$(xdotool search --onlyvisible --name "$name" 2>/dev/null | head -n1) || true
        [ -n "$id" ] && break
        sleep 0.1
    done
    [ -n "$id" ] || { echo "no window named $name"; cat "$work/editor.log"; return 1; }
    echo "$id"
}

# session SCALE: the editor at QT_SCALE_FACTOR=SCALE in a fresh server.
session() {
    start_xvfb "$work" 1600x1000x24
    start_window_manager "$work"
    start_editor "$work/run" "$work/editor.log" env QT_SCALE_FACTOR="$1" "$build/editor/app/margrove"
    wait_for_main_window "$work/editor.log" >/dev/null
    xdotool windowactivate --sync "$main_window"
}

# read_event N: chooses TEST.EVT with File > Open, then reads event N from
# the list with Enter.
read_event() {
    xdotool key --clearmodifiers ctrl+o
    window_named '^Open|Margrove' >/dev/null
    sleep 0.8
    xdotool type --delay 10 "$work/run/TEST.EVT"
    xdotool key Return
    sleep 0.8
    eval "$(xdotool getwindowgeometry --shell "$main_window")"
    xdotool mousemove --sync $((X + 60)) $((Y + 40)) click 1
    xdotool key --clearmodifiers ctrl+Home
    for _ in $(seq "$1"); do xdotool key Down; done
    xdotool key Return
}

# At scale 1: a read before any file is chosen, then event 4 line by line.
session 1
eval "$(xdotool getwindowgeometry --shell "$main_window")"
xdotool mousemove --sync $((X + 60)) $((Y + 40)) click 1
xdotool key Return
sleep 0.6
# The error box the read raises, then the window that tells why.
xdotool key Return
xdotool windowactivate --sync "$main_window"
xdotool key --clearmodifiers ctrl+r
record=$(window_named '^Event Record')
shot 01-no-event-file-chosen
xdotool windowactivate --sync "$main_window"
read_event 4
xdotool key --clearmodifiers ctrl+r
record=$(window_named '^Event Record')
xdotool windowactivate --sync "$record"
shot 02-event-record-window
# The caret on line 5, "Camera(...)", inside its third value.
xdotool key --clearmodifiers ctrl+Home
for _ in 1 2 3 4 5; do xdotool key Down; done
for _ in $(seq 17); do xdotool key Right; done
shot 03-line-bytes-and-help
xdotool key --clearmodifiers ctrl+f
xdotool type --delay 40 'music('
shot 04-find-bar-with-a-match
xdotool key F3
shot 05-find-next-wraps
xdotool key Escape
xdotool key --clearmodifiers ctrl+End
shot 06-folded-zero-run
xdotool key --clearmodifiers ctrl+s
shot 07-save-as-script-dialog
xdotool key Escape
stop_x_session

# At scale 2 the window still opens inside the screen.
session 2
read_event 4
xdotool key --clearmodifiers ctrl+r
record=$(window_named '^Event Record')
shot 08-scale-2-on-1600x1000
echo "Open each PNG above and look at it as a user would."
