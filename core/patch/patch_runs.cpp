#include "core/patch/patch_runs.h"

#include <algorithm>
#include <numeric>

namespace margrove::patch {

std::vector<PatchRun> patchRuns(const PpfPatch& patch) {
    const std::vector<PpfRecord>& records = patch.records;
    std::vector<std::size_t> byOffset(records.size());
    std::iota(byOffset.begin(), byOffset.end(), std::size_t{0});
    std::ranges::stable_sort(byOffset, {}, [&](std::size_t i) { return records[i].offset; });

    std::vector<PatchRun> runs;
    std::vector<std::size_t> runOf(records.size());
    std::uint64_t runEnd = 0;
    for (const std::size_t i : byOffset) {
        if (runs.empty() || records[i].offset > runEnd) {
            runs.push_back(PatchRun{records[i].offset, {}, {}});
            runEnd = records[i].offset;
        }
        runEnd = std::max(runEnd, records[i].end());
        runs.back().patched.resize(static_cast<std::size_t>(runEnd - runs.back().offset));
        runOf[i] = runs.size() - 1;
    }
    for (std::size_t i = 0; i < records.size(); ++i) {
        PatchRun& run = runs[runOf[i]];
        std::ranges::copy(records[i].patched,
                          run.patched.begin() +
                              static_cast<std::ptrdiff_t>(records[i].offset - run.offset));
    }
    if (!patch.hasUndo)
        return runs;
    for (PatchRun& run : runs)
        run.original.resize(run.patched.size());
    for (std::size_t i = records.size(); i-- > 0;) {
        PatchRun& run = runs[runOf[i]];
        std::ranges::copy(records[i].original,
                          run.original.begin() +
                              static_cast<std::ptrdiff_t>(records[i].offset - run.offset));
    }
    return runs;
}

std::uint64_t coveredBytes(const std::vector<PatchRun>& runs) {
    std::uint64_t bytes = 0;
    for (const PatchRun& run : runs)
        bytes += run.patched.size();
    return bytes;
}

} // namespace margrove::patch
