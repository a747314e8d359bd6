#pragma once

#include "core/patch/ppf_patch.h"

#include <cstdint>
#include <vector>

namespace margrove::patch {

// Bytes that a patch writes side by side: records that overlap or touch,
// joined.
struct PatchRun {
    std::uint64_t offset = 0;
    std::vector<std::uint8_t> patched;  // each byte as the last record writing it leaves it
    std::vector<std::uint8_t> original; // as the first one found it; empty without undo data

    std::uint64_t end() const { return offset + patched.size(); }
};

// The patch's records joined into runs, in the order of their offsets, so
// that records in any order and overlapping records (a later one wins) give
// the bytes that applying them one after the other would.
std::vector<PatchRun> patchRuns(const PpfPatch& patch);

// How many bytes the runs cover.
std::uint64_t coveredBytes(const std::vector<PatchRun>& runs);

} // namespace margrove::patch
