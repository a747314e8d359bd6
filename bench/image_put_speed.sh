#!/usr/bin/env bash
# Speed of `margrove-lists image put`: the sample event file (4,096,000 bytes,
# 2000 sectors) put into a raw Mode 2 Form 1 image of more than 300 MB, against
# `dd conv=notrunc,fsync` writing the same raw bytes at the same place. One run
# each, the image's region read once before either so both start alike. Prints
# both times and their ratio; exits 1 when put takes more than 3 times dd.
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

warm
start=$(now)
"$tool" image put "$work/image.bin" /EVENT/TEST.EVT "$work/changed.evt"
put_seconds=$(awk -v a="$start" -v b="$(now)" 'BEGIN { print b - a }')

# The raw bytes put wrote, written again by dd at the same place.
dd if="$work/image.bin" of="$work/raw-bytes" bs=2352 skip="$first" count="$sectors" status=none
warm
start=$(now)
dd if="$work/raw-bytes" of="$work/image.bin" bs=2352 seek="$first" count="$sectors" \
    conv=notrunc,fsync status=none
dd_seconds=$(awk -v a="$start" -v b="$(now)" 'BEGIN { print b - a }')

ratio=$(awk -v p="$put_seconds" -v d="$dd_seconds" 'BEGIN { print p / d }')
printf 'image: %s bytes; put %d sectors from sector %d\n' "$(stat -c %s "$work/image.bin")" \
    "$sectors" "$first"
printf 'image put: %.3f s\ndd conv=notrunc,fsync: %.3f s\nratio: %.2f (target at most 3)\n' \
    "$put_seconds" "$dd_seconds" "$ratio"
awk -v r="$ratio" 'BEGIN { exit !(r <= 3) }'
