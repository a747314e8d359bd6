#!/usr/bin/env bash
# Start-up time of the whole editor process against a bare QMainWindow program
# of the same size, all in one Xvfb server with a window manager: from the
# start of the process to its main window's first pixels on the screen, as
# margrove-first-paint reads them from the server (every widget of the first
# frame has painted by then), with the processor time the process had used by
# that moment. The bare program also runs with --with-text (the editor's menu
# bar and one caption): the floor of any window that draws text. The programs
# take turns, RUNS times each after one unmeasured run apiece, the order
# turning every round, so that a machine busy for a while weighs on all alike.
# Prints each program's medians and the editor's ratios to both floors.
# Usage: bench/startup_time.sh [BUILD_FOLDER] [RUNS]   (default build/release, 15)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=scripts/x_session.sh
source "$root/scripts/x_session.sh"
build=$(realpath "${1:-$root/build/release}")
runs=${2:-15}
first_paint=$build/bench/margrove-first-paint
editor=$build/editor/app/margrove
bare=$build/bench/margrove-bare-window

start_managed_session
# Qt's runtime folder, so that no program warns about a missing one.
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
mkdir -p "$work/lists"
cp "$build"/samples/lists/*.lst "$work/lists/"

# measure NAME TITLE PROGRAM [ARGUMENT...]: one run of PROGRAM in the work
# folder; appends its two figures to NAME.wall and NAME.cpu.
measure() {
    local name=$1 title=$2 figures
    shift 2
    figures=$(cd "$work" && env -u QT_QPA_PLATFORM "$first_paint" "$title" "$@" \
        2>>"$work/$name.log" | tail -n1)
    [[ $figures =~ ^[0-9]+\ [0-9.]+$ ]] || {
        echo "no figure for $name" >&2
        cat "$work/$name.log" >&2
        exit 1
    }
    echo "${figures% *}" >>"$work/$name.wall"
    echo "${figures#* }" >>"$work/$name.cpu"
}

programs=(editor bare text)
run() {
    case $1 in
        editor) measure editor 'Margrove v1.00pre-pre-alpha' "$editor" ;;
        bare) measure bare 'Bare main window' "$bare" ;;
        text) measure text 'Bare main window' "$bare" --with-text ;;
    esac
}

for program in "${programs[@]}"; do run "$program"; done
rm -f "$work"/*.wall "$work"/*.cpu
for round in $(seq "$runs"); do
    for turn in 0 1 2; do
        run "${programs[(round + turn) % 3]}"
    done
done

median() {
    sort -n "$1" | awk '{ v[NR] = $1 }
        END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
report() {
    printf '%-28s %5s ms, processor %6s ms (medians of %s)\n' "$1:" \
        "$(median "$work/$2.wall")" "$(median "$work/$2.cpu")" "$runs"
}
report editor editor
report 'bare QMainWindow' bare
report 'bare QMainWindow with text' text
awk -v e="$(median "$work/editor.wall")" -v b="$(median "$work/bare.wall")" \
    -v t="$(median "$work/text.wall")" 'BEGIN {
        printf "editor / bare window: %.2f; editor / bare window with text: %.2f\n", e / b, e / t
    }'
