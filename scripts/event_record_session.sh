# Helpers for driving the Event Record window of the real editor under a
# window manager: sourced, after x_session.sh, by scripts/event_record_shots.sh
# and the window's stacking test. They poll the X server for a state, never
# wait a fixed time for it.
# shellcheck shell=bash

# window_named PATTERN [LOG]: prints the id of a shown window whose title
# matches, once there is one.
window_named() {
    local name=$1 log=${2:-/dev/null} id=
    for _ in $(seq 100); do
        id=$(xdotool search --onlyvisible --name "$name" 2>/dev/null | head -n1) || true
        [ -n "$id" ] && break
        sleep 0.1
    done
    [ -n "$id" ] || { echo "no window named $name" >&2; cat "$log" >&2; return 1; }
    echo "$id"
}

active_window() {
    xdotool getactivewindow 2>/dev/null || true
}

# wait_until_active ID: waits until the window manager has made ID active.
wait_until_active() {
    for _ in $(seq 100); do
        [ "$(active_window)" = "$1" ] && return 0
        sleep 0.1
    done
    echo "window $1 never became active (the active one is $(active_window))" >&2
    return 1
}

# wait_for_title ID PATTERN: waits until window ID's title matches PATTERN.
wait_for_title() {
    for _ in $(seq 100); do
        xdotool getwindowname "$1" 2>/dev/null | grep -Eq "$2" && return 0
        sleep 0.1
    done
    echo "window $1 is titled '$(xdotool getwindowname "$1")', not $2" >&2
    return 1
}

# choose_event_file PATH: File > Open in the main window (main_window, as
# wait_for_main_window sets it), the path typed into the dialog's name box,
# then back in the main window.
# shellcheck disable=SC2154
choose_event_file() {
    xdotool windowactivate --sync "$main_window"
    wait_until_active "$main_window"
    xdotool key --clearmodifiers ctrl+o
    local dialog=
    for _ in $(seq 100); do
        dialog=$(active_window)
        [ -n "$dialog" ] && [ "$dialog" != "$main_window" ] && break
        sleep 0.1
    done
    xdotool type --delay 10 "$1"
    xdotool key Return
    wait_until_active "$main_window"
}

# stacking_index ID: where window ID stands in the window manager's
# stacking order, bottom first; nothing when it is not listed.
stacking_index() {
    local wanted
    wanted=$(printf '0x%x' "$1")
    xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //' | tr ',' '\n' | tr -d ' ' |
        awk -v id="$wanted" 'tolower($0) == id { print NR; exit }'
}
