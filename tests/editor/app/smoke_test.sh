#!/usr/bin/env bash
# Starts the real editor in a real X server on the sample lists, checks that
# its main window appears, then leaves through File > Exit and checks the
# exit code.
set -euo pipefail
# shellcheck source=scripts/x_session.sh
source "$(dirname "$0")/../../../scripts/x_session.sh"
editor=$(realpath "$1")
lists=$2

work=$(mktemp -d)
cleanup() {
    stop_x_session
    rm -rf "$work"
}
trap cleanup EXIT

mkdir "$work/lists"
cp "$lists"/*.lst "$work/lists/"

start_xvfb "$work"
start_editor "$work" "$work/editor.log" "$editor"
wait_for_main_window "$work/editor.log"
if [ -n "${MARGROVE_SCREENSHOT:-}" ] && command -v xwd >/dev/null; then
    xwd -silent -id "$main_window" >"$MARGROVE_SCREENSHOT"
fi
exit_through_file_menu "$work/editor.log"
