# Drives the real editor in a private X server, as a user would: sourced by the
# smoke test, the package check, bench/peak_rss.sh and bench/startup_time.sh.
# shellcheck shell=bash

MAIN_WINDOW_TITLE='^Margrove v1\.00pre-pre-alpha$'
xvfb_pid=
wm_pid=
editor_pid=

# start_xvfb FOLDER [SCREEN]: starts Xvfb on a free display with a screen of
# SCREEN (WIDTHxHEIGHTxDEPTH, 1280x1024x24 unless given), exports DISPLAY once
# the server answers and sets xvfb_pid (the caller stops it); FOLDER keeps its
# log. Servers started at the same moment can race for one display number,
# and the loser may name it and then end: so a server that ends before it
# answers is started again.
start_xvfb() {
    local folder=$1 screen=${2:-1280x1024x24}
    for _ in 1 2 3 4 5; do
        rm -f "$folder/display"
        # Xvfb picks a free display and writes its number to fd 3. Without
        # -noreset the server resets when its last client leaves, and refuses
        # connections meanwhile: the probe below would then race the editor.
        exec 3<>"$folder/display"
        Xvfb -displayfd 3 -noreset -screen 0 "$screen" -nolisten tcp >"$folder/xvfb.log" 2>&1 &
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

# start_window_manager FOLDER: starts openbox in the server that DISPLAY
# names and waits until it manages the screen; sets wm_pid (stop_x_session
# stops it). Some windows close only through the window system (their close
# box, or its keystroke Alt+F4), and a managed window is mapped, framed and
# activated as on a desktop. FOLDER keeps its log.
start_window_manager() {
    local folder=$1
    openbox --sm-disable >"$folder/openbox.log" 2>&1 &
    wm_pid=$!
    for _ in $(seq 100); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
        sleep 0.1
    done
    echo "the window manager did not start"
    cat "$folder/openbox.log"
    return 1
}

# start_managed_session: makes a scratch folder, sets work to it, and starts
# Xvfb and the window manager there, for a script that measures the editor;
# when the script exits both stop and the folder goes (kept, and named, when
# MARGROVE_KEEP is set).
start_managed_session() {
    work=$(mktemp -d)
    trap end_managed_session EXIT
    start_xvfb "$work" >&2
    start_window_manager "$work" >&2
}

end_managed_session() {
    stop_x_session
    if [ -n "${MARGROVE_KEEP:-}" ]; then echo "kept $work" >&2; else rm -rf "$work"; fi
}

stop_x_session() {
    if [ -n "$editor_pid" ]; then kill "$editor_pid" 2>/dev/null || true; fi
    if [ -n "$wm_pid" ]; then kill "$wm_pid" 2>/dev/null || true; fi
    if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
    editor_pid=
    wm_pid=
    xvfb_pid=
}

# start_editor FOLDER LOG COMMAND...: starts COMMAND (the editor, or what
# execs it) in FOLDER, in the background.
start_editor() {
    local folder=$1 log=$2
    shift 2
    # The real X display, whatever platform the caller's environment names.
    (cd "$folder" && exec env -u QT_QPA_PLATFORM "$@") >"$log" 2>&1 &
    editor_pid=$!
}

# wait_for_main_window LOG: waits until the main window is shown and sets
# main_window to its id. The start-up sequence shows its error box before the
# main window and waits for it to be closed, so a main window that appears
# while nobody touches the screen means every list loaded.
wait_for_main_window() {
    local log=$1
    main_window=
    for _ in $(seq 150); do
        main_window=$(xdotool search --onlyvisible --name "$MAIN_WINDOW_TITLE" 2>/dev/null | head -n1) || true
        [ -n "$main_window" ] && break
        kill -0 "$editor_pid" 2>/dev/null || { echo "the editor ended early"; cat "$log"; return 1; }
        sleep 0.1
    done
    [ -n "$main_window" ] || { echo "the main window did not appear"; cat "$log"; return 1; }
    if xdotool search --onlyvisible --name '^margrove$' >/dev/null 2>&1; then
        echo "an error box is open beside the main window"
        cat "$log"
        return 1
    fi
    echo "main window $main_window is up on $DISPLAY"
}

# exit_through_file_menu LOG: File > Exit in the main window, then checks
# that the editor ended with code 0.
exit_through_file_menu() {
    local log=$1
    # Open the File menu with a click on its title, go up to its last item, confirm.
    eval "$(xdotool getwindowgeometry --shell "$main_window")"
    xdotool mousemove --sync $((X + 16)) $((Y + 10)) click 1
    sleep 0.5
    xdotool key --clearmodifiers Up Return

    local status=
    for _ in $(seq 100); do
        if ! kill -0 "$editor_pid" 2>/dev/null; then
            wait "$editor_pid" && status=0 || status=$?
            break
        fi
        sleep 0.1
    done
    editor_pid=
    [ "$status" = 0 ] || {
        echo "File > Exit did not end the editor with code 0 (status '${status}')"
        cat "$log"
        return 1
    }
    echo "File > Exit ended the editor with code 0"
}
