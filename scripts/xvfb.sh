# A private X server for the scripts that drive the real windows; sourced by
# tests/app/smoke_test.sh and bench/peak_rss.sh.
# shellcheck shell=bash

# start_xvfb FOLDER: starts Xvfb on a free display, exports DISPLAY once the
# server answers and sets xvfb_pid (the caller stops it); FOLDER keeps its
# log. Servers started at the same moment can race for one display number,
# and the loser may name it and then end: so a server that ends before it
# answers is started again.
start_xvfb() {
    local folder=$1
    for _ in 1 2 3 4 5; do
        rm -f "$folder/display"
        # Xvfb picks a free display and writes its number to fd 3.
        exec 3<>"$folder/display"
        Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >"$folder/xvfb.log" 2>&1 &
        xvfb_pid=$!
        exec 3>&-
        for _ in $(seq 300); do
            kill -0 "$xvfb_pid" 2>/dev/null || break
            if [ -s "$folder/display" ]; then
                DISPLAY=":$(head -n1 "$folder/display")"
                if xdpyinfo -display "$DISPLAY" >/dev/null 2>&1; then
                    export DISPLAY
                    return 0
                fi
            fi
            sleep 0.1
        done
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
    done
    echo "Xvfb did not start"
    cat "$folder/xvfb.log"
    return 1
}
