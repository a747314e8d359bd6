#pragma once

#include "core/patch/ppf_patch.h"

#include <cstdint>
#include <vector>

namespace margrove::patch {

// Which bytes of a patch's records: those they write, or their undo data.
enum class RecordBytes { Patched, Original };

// A patch's records joined into runs of bytes side by side (records that
// overlap or touch), in the order of their offsets, so that records in any
// order and overlapping records (a later one wins) give the bytes that
// writing them one after the other would. The patch must outlive the runs.
class PatchRuns {
public:
    explicit PatchRuns(const PpfPatch& patch);

    std::size_t size() const { return runs_.size(); }
    std::uint64_t offset(std::size_t run) const { return runs_[run].offset; }
    std::uint64_t length(std::size_t run) const { return runs_[run].length; }
    // How many bytes the runs cover.
    std::uint64_t coveredBytes() const;

    // Makes bytes the run's bytes: each as the last record writing it leaves
    // it, or (Original, with undo data) as the first one found it.
    void fill(std::size_t run, RecordBytes which, std::vector<std::uint8_t>& bytes) const;

private:
    struct Run {
        std::uint64_t offset = 0;
        std::uint64_t length = 0;
        std::size_t firstRecord = 0; // in records_, which lists each run's in the file's order
        std::size_t endRecord = 0;
    };

    const PpfPatch& patch_;
    std::vector<std::size_t> records_;
    std::vector<Run> runs_;
};

} // namespace margrove::patch
