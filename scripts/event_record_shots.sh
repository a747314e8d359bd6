#!/usr/bin/env bash
# Drives the Event Record window of the built editor as a modder would, in a
# private X server (1600 × 1000) with a window manager, and saves a PNG of the
# screen after each step: what the window says before a read, the window in
# front after a double-click and after Enter while the main window keeps the
# focus, a click on a byte, the help at a line's start and on directives, a
# zero run folded in the middle, going to an offset, the save dialog and what
# the header says after a save, find in all events (a query's lines listed, a
# row read, a refused query), the error boxes of a short event file and of
# a start in a folder without lists, F8 in the main text area, the main
# window's bottom edge, and the window at scale 2.
#
#   scripts/event_record_shots.sh BUILD_DIR OUT_DIR
#
# BUILD_DIR holds the built editor (editor/app/margrove) and the sample lists and
# event file (samples/). Event 4 of the copy of TEST.EVT used here gets 16
# bytes at 0300, so that its script ends in ".zero 647" and ".bytes". Needs
# Xvfb, openbox, xdotool, xprop, xdpyinfo and ImageMagick's import and convert.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=scripts/x_session.sh
source "$here/x_session.sh"
# shellcheck source=scripts/event_record_session.sh
source "$here/event_record_session.sh"

build=$(cd "${1:?usage: event_record_shots.sh BUILD_DIR OUT_DIR}" && pwd)
out=${2:?usage: event_record_shots.sh BUILD_DIR OUT_DIR}
for tool in Xvfb openbox xdotool xprop xdpyinfo import convert; do
    command -v "$tool" >/dev/null || { echo "missing $tool"; exit 1; }
done
mkdir -p "$out"
work=$(mktemp -d)
trap 'stop_x_session; rm -rf "$work"' EXIT
mkdir -p "$work/run" "$work/nolists"
cp -r "$build/samples/lists" "$work/run/"
cp "$build/samples/TEST.EVT" "$work/run/"
printf '\xff%.0s' $(seq 16) |
    dd of="$work/run/TEST.EVT" bs=1 seek=$((4 * 8192 + 0x300)) conv=notrunc status=none
head -c $((3 * 8192)) "$build/samples/TEST.EVT" >"$work/run/SHORT.EVT"

shot() {
    sleep 0.6
    import -window root "$out/$1.png"
    echo "$out/$1.png"
}

# session SCALE FOLDER: the editor at QT_SCALE_FACTOR=SCALE in a fresh server,
# started in FOLDER.
session() {
    start_xvfb "$work" 1600x1000x24
    start_window_manager "$work"
    start_editor "$2" "$work/editor.log" env QT_SCALE_FACTOR="$1" "$build/editor/app/margrove"
    wait_for_main_window "$work/editor.log" >/dev/null
    xdotool windowactivate --sync "$main_window"
}

# read_by_keys N: event N read from the list by keys, the main window active.
read_by_keys() {
    xdotool windowactivate --sync "$main_window"
    wait_until_active "$main_window"
    eval "$(xdotool getwindowgeometry --shell "$main_window")"
    xdotool mousemove --sync $((X + 60)) $((Y + 40)) click 1
    xdotool key --clearmodifiers ctrl+Home
    for _ in $(seq "$1"); do xdotool key Down; done
    xdotool key Return
}

# caret_on LINE [RIGHTS]: the record window active, its caret on LINE of the
# script, RIGHTS characters in; a click on the script's first line gives it
# the focus.
caret_on() {
    xdotool windowactivate --sync "$record"
    wait_until_active "$record"
    eval "$(xdotool getwindowgeometry --shell "$record")"
    xdotool mousemove --sync $((X + 120)) $((Y + 64)) click 1
    xdotool key --clearmodifiers ctrl+End ctrl+Home
    for _ in $(seq "$1"); do xdotool key Down; done
    for _ in $(seq "${2:-0}"); do xdotool key Right; done
}

session 1 "$work/run"
# Before any file is chosen, then once one is.
xdotool key --clearmodifiers ctrl+r
record=$(window_named '^Event Record' "$work/editor.log")
shot 01-before-any-file-is-chosen
choose_event_file "$work/run/TEST.EVT"
xdotool key --clearmodifiers ctrl+r
wait_until_active "$record"
shot 02-a-file-chosen-no-event-read
# The main window active in front; a double-click, then Down and Enter.
xdotool windowactivate --sync "$main_window"
wait_until_active "$main_window"
eval "$(xdotool getwindowgeometry --shell "$main_window")"
xdotool mousemove --sync $((X + 60)) $((Y + 40)) click --repeat 2 --delay 80 1
wait_for_title "$record" '^Event Record — 00'
shot 03-in-front-after-a-double-click
xdotool key Down Return
shot 04-in-front-after-down-and-enter
read_by_keys 4
wait_for_title "$record" '^Event Record — 004'
# A click on a byte of the dump's second row.
eval "$(xdotool getwindowgeometry --shell "$record")"
xdotool windowactivate --sync "$record"
xdotool mousemove --sync $((X + WIDTH / 4)) $((Y + HEIGHT * 3 / 4 - 40)) click 1
shot 05-a-click-on-a-byte
# The help at a line's start, and on the two directives.
caret_on 5
shot 06-help-at-column-0
xdotool key --clearmodifiers ctrl+End Up Up
shot 07-help-on-zero-and-the-fold-in-the-middle
xdotool key Down
shot 08-help-on-bytes
# Go to an offset, then one past the record.
xdotool key --clearmodifiers ctrl+g
xdotool type --delay 40 '0x1a'
shot 09-go-to-offset-typed
xdotool key Return
shot 10-gone-to-offset
xdotool key --clearmodifiers ctrl+g
xdotool type --delay 40 '2000'
xdotool key Return
shot 11-offset-past-the-record-refused
xdotool key Escape
# Save: the dialog's filters, then the header.
xdotool key --clearmodifiers ctrl+s
dialog=
for _ in $(seq 100); do
    dialog=$(active_window)
    [ -n "$dialog" ] && [ "$dialog" != "$record" ] && break
    sleep 0.1
done
shot 12-save-dialog
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 10 "$work/run/saved"
xdotool key Return
wait_until_active "$record"
shot 13-saved-to
# Find in all events: a query, a row read from the list, a refused query.
caret_on 1
xdotool key --clearmodifiers ctrl+f
xdotool type --delay 20 'ChangeMap(12,*)'
xdotool key --clearmodifiers alt+a Return
shot 13a-all-events-a-query-listed
xdotool key Down Down Return
wait_for_title "$record" '^Event Record — 008'
shot 13b-all-events-a-row-read
xdotool key Escape
xdotool type --delay 20 'ChangMap(12)'
xdotool key Return
shot 13c-all-events-a-refused-query
xdotool key Escape
# A read past the end of a short file.
choose_event_file "$work/run/SHORT.EVT"
read_by_keys 5
window_named '^margrove$' "$work/editor.log" >/dev/null
shot 14-read-beyond-the-end-of-a-short-file
xdotool key Return
# F8 in the main text area over two faulty lines.
xdotool windowactivate --sync "$main_window"
wait_until_active "$main_window"
eval "$(xdotool getwindowgeometry --shell "$main_window")"
xdotool mousemove --sync $((X + 400)) $((Y + 40)) click 1
xdotool key --clearmodifiers ctrl+End Return
xdotool type --delay 15 'Nope(1)'
xdotool key Return
xdotool type --delay 15 'Wait(00030)'
xdotool key Return
xdotool type --delay 15 'Camera(1)'
xdotool key --clearmodifiers ctrl+Home F8
shot 15-f8-first-marked-line
xdotool key F8
shot 16-f8-next-marked-line
# The main window's bottom left corner, below the help captions, at four
# times: the last rows of its client area, then what the window manager
# draws under them.
left=$(xwininfo -id "$main_window" | awk '/Absolute upper-left X/ { print $NF }')
top=$(xwininfo -id "$main_window" | awk '/Absolute upper-left Y/ { print $NF }')
rows=$(xwininfo -id "$main_window" | awk '/Height:/ { print $NF }')
echo "the main window's client area ends at row $((top + rows - 1))"
import -window root "$work/screen.png"
convert "$work/screen.png" -crop 200x24+$((left - 4))+$((top + rows - 12)) +repage -scale 400% \
    "$out/17-main-window-bottom-edge.png"
echo "$out/17-main-window-bottom-edge.png"
stop_x_session

# Started in a folder without lists/: the box comes before the main window.
start_xvfb "$work" 1600x1000x24
start_window_manager "$work"
start_editor "$work/nolists" "$work/editor.log" "$build/editor/app/margrove"
window_named '^margrove$' "$work/editor.log" >/dev/null
shot 18-started-without-lists
stop_x_session

# At scale 2 the window still opens inside the screen.
session 2 "$work/run"
choose_event_file "$work/run/TEST.EVT"
read_by_keys 4
xdotool key --clearmodifiers ctrl+r
record=$(window_named '^Event Record' "$work/editor.log")
shot 19-scale-2-on-1600x1000
echo "Open each PNG above and look at it as a user would."
