# The image that the whole-process benchmarks of disc images write into.
# shellcheck shell=bash

# make_raw_image BUILD SCRATCH OUT: a raw Mode 2 Form 1 image of more than
# 300 MB at OUT, holding the sample event file of BUILD (EVENT/TEST.EVT, 2000
# sectors) and 300 MB of zeros (FILLER.BIN), made through the folder SCRATCH.
make_raw_image() {
    local build=$1 scratch=$2 out=$3
    mkdir -p "$scratch/tree/EVENT"
    cp "$build/samples/TEST.EVT" "$scratch/tree/EVENT/TEST.EVT"
    head -c 300000000 /dev/zero >"$scratch/tree/FILLER.BIN"
    xorriso -outdev "$scratch/image.iso" -rockridge off -joliet off -map "$scratch/tree" / \
        -commit >/dev/null 2>&1
    rm -rf "$scratch/tree"
    "$build/bench/margrove-frame-raw-image" "$scratch/image.iso" "$out"
    rm "$scratch/image.iso"
}
