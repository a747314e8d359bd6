#!/usr/bin/env bash
# Under a window manager, the open Event Record window comes to the front at
# every read from the event list, by a double-click or by Enter, while the
# main window stays active, so that Down and Enter go on walking the events.
set -euo pipefail
scripts=$(dirname "$0")/../../../scripts
# shellcheck source=scripts/x_session.sh
source "$scripts/x_session.sh"
# shellcheck source=scripts/event_record_session.sh
source "$scripts/event_record_session.sh"
editor=$(realpath "$1")
samples=$(realpath "$2")

work=$(mktemp -d)
trap 'stop_x_session; rm -rf "$work"' EXIT
mkdir -p "$work/run"
cp -r "$samples/lists" "$work/run/"
cp "$samples/TEST.EVT" "$work/run/"

start_xvfb "$work" 1600x1000x24
start_window_manager "$work"
start_editor "$work/run" "$work/editor.log" "$editor"
wait_for_main_window "$work/editor.log"
choose_event_file "$work/run/TEST.EVT"
xdotool key --clearmodifiers ctrl+r
record=$(window_named '^Event Record' "$work/editor.log")
wait_until_active "$record"

# in_front WHAT: the record window comes to stand above the main window,
# which is still the active one. The window manager restacks on its own time,
# after the title has changed.
in_front() {
    local active main_at record_at
    for _ in $(seq 50); do
        main_at=$(stacking_index "$main_window")
        record_at=$(stacking_index "$record")
        [ -n "$record_at" ] && [ "$record_at" -gt "$main_at" ] && break
        sleep 0.1
    done
    active=$(xprop -root _NET_ACTIVE_WINDOW | sed 's/.*# //')
    [ "$((active))" = "$main_window" ] || {
        echo "after $1 the active window is $active, not the main window"
        return 1
    }
    if [ -z "$record_at" ] || [ "$record_at" -le "$main_at" ]; then
        echo "after $1 the record window stands at $record_at, under the main window at $main_at"
        xprop -root _NET_CLIENT_LIST_STACKING
        return 1
    fi
    echo "after $1 the record window is in front and the main window active"
}

# main_in_front: the main window, activated as by a click on its frame,
# comes to stand above the record window.
main_in_front() {
    xdotool windowactivate --sync "$main_window"
    wait_until_active "$main_window"
    for _ in $(seq 50); do
        [ "$(stacking_index "$main_window")" -gt "$(stacking_index "$record")" ] && return 0
        sleep 0.1
    done
    echo "the main window never came above the record window"
    return 1
}

eval "$(xdotool getwindowgeometry --shell "$main_window")"
main_in_front
xdotool mousemove --sync $((X + 60)) $((Y + 40)) click --repeat 2 --delay 80 1
wait_for_title "$record" '^Event Record — 00[0-9A-F] '
in_front "a double-click"
first=$(xdotool getwindowname "$record")

main_in_front
xdotool key Down Return
for _ in $(seq 100); do
    [ "$(xdotool getwindowname "$record")" != "$first" ] && break
    sleep 0.1
done
[ "$(xdotool getwindowname "$record")" != "$first" ] || {
    echo "Down and Enter in the list read no other event"
    exit 1
}
in_front "Down and Enter"
