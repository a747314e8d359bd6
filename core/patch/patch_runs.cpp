/*
 * Joins a patch's records into runs and makes a run's bytes on demand. The constructor sorts
 * record indexes by offset, cuts them into runs, then puts each run's indexes back in the file's
 * order, on which fill relies to settle overlaps.
 */
#include "core/patch/patch_runs.h"

#include <algorithm>
#include <numeric>

namespace margrove::patch {

PatchRuns::PatchRuns(const PpfPatch& patch) : patch_(patch), records_(patch.records.size()) {
    const std::vector<PpfRecord>& records = patch.records;
    std::iota(records_.begin(), records_.end(), std::size_t{0});
    // Records already in the order of their offsets, as most patches have
    // them, need no sort.
    const auto byOffset = [&](std::size_t i) { return records[i].offset; };
    if (!std::ranges::is_sorted(records_, {}, byOffset))
        std::ranges::stable_sort(records_, {}, byOffset);
    std::uint64_t runEnd = 0;
    for (std::size_t at = 0; at < records_.size(); ++at) {
        const PpfRecord& record = records[records_[at]];
        // A record that starts right at runEnd still joins: 5 bytes at 10 and 5 at 15 make one run
        // of 10, while a record at 21 opens another.
        if (runs_.empty() || record.offset > runEnd) {
            if (!runs_.empty())
                runs_.back().endRecord = at;
            runs_.push_back(Run{record.offset, 0, at, at});
            runEnd = record.offset;
        }
        // A record may end inside an earlier, longer one, so the end must not move back.
        runEnd = std::max(runEnd, record.end());
        runs_.back().length = runEnd - runs_.back().offset;
    }
    if (!runs_.empty())
        runs_.back().endRecord = records_.size();
    // The indexes are positions in the file, so sorting them as numbers restores its order.
    for (const Run& run : runs_)
        std::sort(records_.begin() + static_cast<std::ptrdiff_t>(run.firstRecord),
                  records_.begin() + static_cast<std::ptrdiff_t>(run.endRecord));
}

std::uint64_t PatchRuns::coveredBytes() const {
    std::uint64_t bytes = 0;
    for (const Run& run : runs_)
        bytes += run.length;
    return bytes;
}

void PatchRuns::fill(std::size_t index, RecordBytes which, std::vector<std::uint8_t>& bytes) const {
    const Run& run = runs_[index];
    bytes.resize(static_cast<std::size_t>(run.length));
    // If records 2 and 5 share a byte, Patched puts 2 then 5 and keeps 5's; Original puts 5 then 2
    // and keeps 2's.
    const auto put = [&](std::size_t at) {
        const PpfRecord& record = patch_.records[records_[at]];
        const std::span<const std::uint8_t> from =
            which == RecordBytes::Patched ? record.patched : record.original;
        std::ranges::copy(from,
                          bytes.begin() + static_cast<std::ptrdiff_t>(record.offset - run.offset));
    };
    // The last record in the file's order wins for what is written, the
    // first for what was there before.
    if (which == RecordBytes::Patched)
        for (std::size_t at = run.firstRecord; at < run.endRecord; ++at)
            put(at);
    else
        for (std::size_t at = run.endRecord; at-- > run.firstRecord;)
            put(at);
}

} // namespace margrove::patch
