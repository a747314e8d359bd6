#!/usr/bin/env bash
# Speed of `margrove-lists image put`: the sample event file (4,096,000 bytes,
# 2000 sectors) put into a raw Mode 2 Form 1 image of more than 300 MB, against
# `dd conv=notrunc,fsync` writing raw bytes of the same sectors at the same
# place. Nine runs of each, taken in turns, each changing every sector and each
# after the image's region was read and synced, so that all start alike and a
# change in the machine's speed meanwhile weighs on both. Prints the median
# times and their ratio; exits 1 when put takes more than 2 times dd.
# Usage: bench/image_put_speed.sh [BUILD_FOLDER]   (default build/release)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "${1:-$root/build/release}")
tool=$build/tools/margrove-lists
sample=$build/samples/TEST.EVT

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# shellcheck source=bench/raw_image.sh
source "$root/bench/raw_image.sh"
make_raw_image "$build" "$work" "$work/image.bin"
# Otherwise the first fsync would pay for writing the whole new image out.
sync "$work/image.bin"

first=$("$tool" image list "$work/image.bin" | awk -F'\t' '$1 == "/EVENT/TEST.EVT" { print $3 }')
sectors=$(( ($(stat -c %s "$sample") + 2047) / 2048 ))
# Other bytes than the image holds, so that every sector really changes.
tr '\000-\377' '\001-\377\000' <"$sample" >"$work/changed.evt"

now() { date +%s.%N; }
warm() {
    dd if="$work/image.bin" of=/dev/null bs=2352 skip="$first" count="$sectors" status=none
    sync "$work/image.bin"
}
# seconds COMMAND...: how long the command takes, after warm.
seconds() {
    warm
    local start
    start=$(now)
    "$@"
    awk -v a="$start" -v b="$(now)" 'BEGIN { print b - a }'
}
median() { sort -g | awk '{ times[NR] = $1 } END { print times[int((NR + 1) / 2)] }'; }
put() { "$tool" image put "$work/image.bin" /EVENT/TEST.EVT "$1"; }
ddRaw() {
    dd if="$1" of="$work/image.bin" bs=2352 seek="$first" count="$sectors" conv=notrunc,fsync \
        status=none
}

# The raw bytes of the sectors holding the sample, as dd writes them back.
dd if="$work/image.bin" of="$work/raw-bytes" bs=2352 skip="$first" count="$sectors" status=none
runs=9
for ((run = 0; run < runs; run++)); do
    seconds put "$work/changed.evt" >>"$work/put-times"
    seconds ddRaw "$work/raw-bytes" >>"$work/dd-times"
done
put_seconds=$(median <"$work/put-times")
dd_seconds=$(median <"$work/dd-times")

ratio=$(awk -v p="$put_seconds" -v d="$dd_seconds" 'BEGIN { print p / d }')
printf 'image: %s bytes; put %d sectors from sector %d, %d times in turn with dd\n' \
    "$(stat -c %s "$work/image.bin")" "$sectors" "$first" "$runs"
printf 'image put: %.3f s\ndd conv=notrunc,fsync: %.3f s\nratio: %.2f (target at most 2)\n' \
    "$put_seconds" "$dd_seconds" "$ratio"
awk -v r="$ratio" 'BEGIN { exit !(r <= 2) }'
