#!/usr/bin/env bash
# Peak memory of the editor after it has opened every window, against a bare
# QMainWindow program of the same size, both in the same Xvfb server, as
# /usr/bin/time -v measures them. Prints both peaks and their ratio.
# Usage: bench/peak_rss.sh [BUILD_FOLDER]   (default build/release)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/x_session.sh"
build=$(realpath "${1:-$root/build/release}")
editor=$build/editor/app/margrove
bare=$build/bench/margrove-bare-window

# Some windows close only through the window system, so a window manager runs too.
start_managed_session

# wait_for_window TITLE [gone]: the id of the visible window named TITLE, or
# (with "gone") nothing once no such window is visible; fails after 15 s.
wait_for_window() {
    local title=$1 want=${2:-up} window
    for _ in $(seq 150); do
        window=$(xdotool search --onlyvisible --name "^${title}\$" 2>/dev/null | head -n1) || true
        if [ "$want" = gone ]; then
            [ -z "$window" ] && return 0
        elif [ -n "$window" ]; then
            echo "$window"
            return 0
        fi
        sleep 0.1
    done
    echo "window '$title' did not $([ "$want" = gone ] && echo close || echo appear)" >&2
    return 1
}

# start_measured NAME PROGRAM: runs PROGRAM in the work folder under
# /usr/bin/time -v; sets measured_pid to the program's own process.
start_measured() {
    local name=$1 program=$2
    (cd "$work" && exec /usr/bin/time -v -o "$work/$name.time" "$program") >"$work/$name.log" 2>&1 &
    local time_pid=$!
    measured_pid=
    for _ in $(seq 100); do
        measured_pid=$(cat "/proc/$time_pid/task/$time_pid/children" 2>/dev/null) || true
        measured_pid=${measured_pid%% *}
        [ -n "$measured_pid" ] && break
        sleep 0.05
    done
    [ -n "$measured_pid" ] || { echo "$name did not start" >&2; cat "$work/$name.log" >&2; exit 1; }
    measured_time_pid=$time_pid
}

# stop_measured NAME: ends the program and sets peak_kb to its peak resident
# set in kB (run in this shell, not in a subshell, so that wait finds time).
stop_measured() {
    local name=$1
    kill "$measured_pid"
    wait "$measured_time_pid" || true
    peak_kb=$(sed -n 's/^\tMaximum resident set size (kbytes): //p' "$work/$name.time")
    [ -n "$peak_kb" ] || { echo "no figure for $name" >&2; cat "$work/$name.time" >&2; exit 1; }
}

# open_and_close WINDOW TITLE KEY: presses KEY in the main window, waits for
# the window titled TITLE, and closes it as the window system does (Alt+F4).
open_and_close() {
    local main=$1 title=$2 key=$3 dialog
    xdotool windowactivate --sync "$main" key --clearmodifiers "$key"
    dialog=$(wait_for_window "$title")
    xdotool windowactivate --sync "$dialog" key --clearmodifiers alt+F4
    wait_for_window "$title" gone
}

# The About command sits on the menu bar without a shortcut: click along the
# bar, right of File, until the About box shows (Escape closes a menu that a
# click opened instead).
open_and_close_about() {
    local main=$1 dialog
    for x in $(seq 30 6 300); do
        xdotool mousemove --window "$main" --sync "$x" 10 click 1
        sleep 0.3
        dialog=$(xdotool search --onlyvisible --name '^About$' 2>/dev/null | head -n1) || true
        if [ -n "$dialog" ]; then
            # Enter presses the About box's default button, OK.
            xdotool windowactivate --sync "$dialog" key --clearmodifiers Return
            wait_for_window About gone
            return 0
        fi
        xdotool key --clearmodifiers Escape
    done
    echo "the About box did not appear" >&2
    return 1
}

mkdir -p "$work/lists"
cp "$build"/samples/lists/*.lst "$work/lists/"
cp "$build"/samples/TEST.EVT "$work/"

start_measured editor "$editor"
main=$(wait_for_window 'Margrove v1\.00pre-pre-alpha')
open_and_close "$main" 'ATTACK\.OUT Editor' ctrl+a
open_and_close "$main" 'List Editor' F1
open_and_close "$main" 'List Editor' F2
open_and_close "$main" 'List Editor' F7
open_and_close "$main" Preferences ctrl+p
open_and_close "$main" 'Event Record' ctrl+r
open_and_close_about "$main"
sleep 1
stop_measured editor
editor_kb=$peak_kb

start_measured bare "$bare"
wait_for_window 'Bare main window' >/dev/null
sleep 1
stop_measured bare
bare_kb=$peak_kb

echo "editor after opening every window: ${editor_kb} kB peak resident"
echo "bare QMainWindow program:          ${bare_kb} kB peak resident"
awk -v e="$editor_kb" -v b="$bare_kb" 'BEGIN { printf "ratio: %.2f\n", e / b }'
