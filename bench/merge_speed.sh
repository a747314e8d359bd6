#!/usr/bin/env bash
# Speed of `margrove-lists merge`: two changed copies of the 500-record sample
# event file, 20 records changed in each and 5 of those changed in both on
# lines apart (so 5 records merge line by line through libgit2), against
# `margrove-lists pack` of the sample's unpacked folder, both writing a 4 MB
# event file. Whole processes, taken in turns (merge, pack, merge, ...) so
# that a change in the machine's speed weighs on both; prints their medians
# and the ratio; exits 1 when merge takes more than 3 times pack.
# Usage: bench/merge_speed.sh [BUILD_FOLDER] [ROUNDS]   (default build/release, 15)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "${1:-$root/build/release}")
rounds=${2:-15}
tool=$build/tools/margrove-lists
dir=$build/samples

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The records that open with BlackOut and wait further down: OURS changes the
# first line of the first 20, THEIRS a line nine lines below of the 16th to
# the 35th.
"$tool" unpack "$dir" "$dir/TEST.EVT" "$work/base"
mapfile -t records < <(cd "$work/base" && grep -lx 'Wait(00090)' $(grep -lx 'BlackOut(00030)' ./*.mgs) |
    sort | head -35)
[ ${#records[@]} -eq 35 ] || { echo "the sample has too few records of one shape" >&2; exit 1; }
cp -R "$work/base" "$work/ours"
cp -R "$work/base" "$work/theirs"
(cd "$work/ours" && sed -i 's/^BlackOut(00030)$/BlackOut(00031)/' "${records[@]:0:20}")
(cd "$work/theirs" && sed -i 's/^Wait(00090)$/Wait(00091)/' "${records[@]:15:20}")
"$tool" pack "$dir" "$work/base" "$work/BASE.EVT"
"$tool" pack "$dir" "$work/ours" "$work/OURS.EVT"
"$tool" pack "$dir" "$work/theirs" "$work/THEIRS.EVT"

merge=("$tool" merge "$dir" "$work/BASE.EVT" "$work/OURS.EVT" "$work/THEIRS.EVT" "$work/merged.EVT")
pack=("$tool" pack "$dir" "$work/base" "$work/packed.EVT")
counts=$("${merge[@]}")
expected='500 records: 465 unchanged, 15 from OURS, 15 from THEIRS, 0 the same in both, 5 merged by line; no tail'
[ "$counts" = "$expected" ] || { echo "unexpected merge: $counts" >&2; exit 1; }

now() { date +%s%N; }
# seconds COMMAND...: the command's wall time in seconds.
seconds() {
    local start
    start=$(now)
    "$@" >/dev/null
    awk -v a="$start" -v b="$(now)" 'BEGIN { printf "%.6f\n", (b - a) / 1e9 }'
}
"${pack[@]}"
for ((round = 0; round < rounds; ++round)); do
    seconds "${merge[@]}" >>"$work/merge.times"
    seconds "${pack[@]}" >>"$work/pack.times"
done
median() { sort -g "$1" | awk '{ t[NR] = $1 } END { print (NR % 2) ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2 }'; }
merge_seconds=$(median "$work/merge.times")
pack_seconds=$(median "$work/pack.times")
ratio=$(awk -v m="$merge_seconds" -v p="$pack_seconds" 'BEGIN { print m / p }')
printf 'merge of 20 + 20 changed records (5 by line): %.1f ms\npack of 500 records: %.1f ms\n' \
    "$(awk -v s="$merge_seconds" 'BEGIN { print s * 1000 }')" \
    "$(awk -v s="$pack_seconds" 'BEGIN { print s * 1000 }')"
printf 'ratio: %.2f (target at most 3; medians of %d rounds, taken in turns)\n' "$ratio" "$rounds"
awk -v r="$ratio" 'BEGIN { exit !(r <= 3) }'
