#!/usr/bin/env bash
# Speed of `margrove-lists patch`, on a raw Mode 2 Form 1 image of more than
# 300 MB (as bench/image_put_speed.sh makes one) whose 2000 sectors of the
# sample event file a copy has changed through `image put`:
# - `patch make` of the image and an identical copy (a full read of both,
#   then the refusal: nothing to patch) against `cmp` of the same two files,
#   both read from the page cache;
# - `patch apply` of the patch of the 2000 changed sectors to a copy of the
#   original against `dd conv=notrunc,fsync` writing the same raw sectors at
#   the same place.
# One run each. Prints the times and both ratios; exits 1 when make takes
# more than 2 times cmp or apply more than 3 times dd.
# Usage: bench/patch_speed.sh [BUILD_FOLDER]   (default build/release)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "${1:-$root/build/release}")
tool=$build/tools/margrove-lists
sample=$build/samples/TEST.EVT

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# shellcheck source=bench/raw_image.sh
source "$root/bench/raw_image.sh"
make_raw_image "$build" "$work" "$work/original.bin"
cp "$work/original.bin" "$work/copy.bin"
cp "$work/original.bin" "$work/modified.bin"
# Other bytes than the image holds, so that every sector really changes.
tr '\000-\377' '\001-\377\000' <"$sample" >"$work/changed.evt"
"$tool" image put "$work/modified.bin" /EVENT/TEST.EVT "$work/changed.evt"
"$tool" patch make "$work/original.bin" "$work/modified.bin" "$work/mod.ppf"
cp "$work/original.bin" "$work/player.bin"
# Otherwise the first fsync would pay for writing the new files out.
sync

now() { date +%s.%N; }
seconds_since() { awk -v a="$1" -v b="$(now)" 'BEGIN { print b - a }'; }
cached() { cat "$work/original.bin" "$work/copy.bin" >/dev/null; }

cached
start=$(now)
if "$tool" patch make "$work/original.bin" "$work/copy.bin" "$work/same.ppf" 2>"$work/make.err"; then
    echo "patch make made a patch of identical files" >&2
    exit 1
fi
make_seconds=$(seconds_since "$start")
grep -q 'nothing to patch' "$work/make.err" || {
    cat "$work/make.err" >&2
    exit 1
}
cached
start=$(now)
cmp "$work/original.bin" "$work/copy.bin"
cmp_seconds=$(seconds_since "$start")

first=$("$tool" image list "$work/original.bin" | awk -F'\t' '$1 == "/EVENT/TEST.EVT" { print $3 }')
sectors=$(( ($(stat -c %s "$sample") + 2047) / 2048 ))
warm() {
    dd if="$work/player.bin" of=/dev/null bs=2352 skip="$first" count="$sectors" status=none
    cat "$work/mod.ppf" >/dev/null
    sync "$work/player.bin"
}

warm
start=$(now)
"$tool" patch apply "$work/player.bin" "$work/mod.ppf" >/dev/null
apply_seconds=$(seconds_since "$start")
cmp "$work/player.bin" "$work/modified.bin"

dd if="$work/modified.bin" of="$work/raw-bytes" bs=2352 skip="$first" count="$sectors" status=none
warm
start=$(now)
dd if="$work/raw-bytes" of="$work/player.bin" bs=2352 seek="$first" count="$sectors" \
    conv=notrunc,fsync status=none
dd_seconds=$(seconds_since "$start")

make_ratio=$(awk -v a="$make_seconds" -v b="$cmp_seconds" 'BEGIN { print a / b }')
apply_ratio=$(awk -v a="$apply_seconds" -v b="$dd_seconds" 'BEGIN { print a / b }')
printf 'image: %s bytes; patch of %d sectors from sector %d: %s bytes\n' \
    "$(stat -c %s "$work/original.bin")" "$sectors" "$first" "$(stat -c %s "$work/mod.ppf")"
printf 'patch make of identical files: %.3f s\ncmp: %.3f s\nmake ratio: %.2f (target at most 2)\n' \
    "$make_seconds" "$cmp_seconds" "$make_ratio"
printf 'patch apply: %.3f s\ndd conv=notrunc,fsync: %.3f s\napply ratio: %.2f (target at most 3)\n' \
    "$apply_seconds" "$dd_seconds" "$apply_ratio"
awk -v m="$make_ratio" -v a="$apply_ratio" 'BEGIN { exit !(m <= 2 && a <= 3) }'
