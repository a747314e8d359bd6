# A private X server for the scripts that drive the real windows; sourced by
# tests/app/smoke_test.sh and bench/peak_rss.sh.
# shellcheck shell=bash

# start_xvfb FOLDER: starts Xvfb on a free display, exports DISPLAY and sets
# xvfb_pid (the caller stops it); FOLDER keeps its log.
start_xvfb() {
    local folder=$1
    # Xvfb picks a free display and writes its number to fd 3.
    exec 3<>"$folder/display"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >"$folder/xvfb.log" 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 100); do
        [ -s "$folder/display" ] && break
        sleep 0.1
    done
    DISPLAY=":$(head -n1 "$folder/display")"
    [ "$DISPLAY" != ":" ] || { echo "Xvfb did not start"; cat "$folder/xvfb.log"; return 1; }
    export DISPLAY
}
