#!/usr/bin/env bash
# Whole-process time of 'margrove-lists find . TEST.EVT ChangeMap' on the
# sample event file (500 records) beside the pipeline a user runs without it,
# 'margrove-lists text . TEST.EVT | grep -c ChangeMap('. The two run in
# turns, a batch of each per round and the first of them changing from round
# to round, so that a change in the machine's speed weighs on both; each
# side's figure is the median of its rounds. Prints both and their ratio.
# Usage: bench/find_speed.sh [BUILD_FOLDER]   (default build/release)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "${1:-$root/build/release}")
tool=$build/tools/margrove-lists
cd "$build/samples"

rounds=15
batch=10

find_once() { "$tool" find . TEST.EVT ChangeMap >/dev/null; }
pipeline_once() { "$tool" text . TEST.EVT | grep -c 'ChangeMap(' >/dev/null; }

# batch_ms COMMAND: the mean milliseconds of one run in a batch of runs.
batch_ms() {
    local start=$EPOCHREALTIME i
    for ((i = 0; i < batch; i++)); do "$1"; done
    awk -v a="$start" -v b="$EPOCHREALTIME" -v n="$batch" 'BEGIN { printf "%.4f\n", (b - a) * 1000 / n }'
}

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# The two agree on what they count before anything is timed.
found=$("$tool" find . TEST.EVT ChangeMap | wc -l)
counted=$("$tool" text . TEST.EVT | grep -c 'ChangeMap(')
[ "$found" = "$counted" ] || { echo "find gives $found lines, grep -c $counted" >&2; exit 1; }

find_once
pipeline_once
find_times=() pipeline_times=()
for ((round = 0; round < rounds; round++)); do
    if ((round % 2 == 0)); then
        find_times+=("$(batch_ms find_once)")
        pipeline_times+=("$(batch_ms pipeline_once)")
    else
        pipeline_times+=("$(batch_ms pipeline_once)")
        find_times+=("$(batch_ms find_once)")
    fi
done
find_ms=$(printf '%s\n' "${find_times[@]}" | median)
pipeline_ms=$(printf '%s\n' "${pipeline_times[@]}" | median)
printf 'find . TEST.EVT ChangeMap: %.2f ms (%s hits)\n' "$find_ms" "$found"
printf "text . TEST.EVT | grep -c 'ChangeMap(': %.2f ms\n" "$pipeline_ms"
awk -v f="$find_ms" -v p="$pipeline_ms" 'BEGIN { printf "ratio: %.2f (target at most 1.0)\n", f / p }'
