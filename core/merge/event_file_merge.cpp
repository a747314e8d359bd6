/*
 * Merges two changed versions of an event file against their common base, record by record, and
 * reports the outcome. mergeEventFiles compares the bytes of each record first and decodes to text
 * only when both sides changed it differently. Its result carries the merged bytes, a count for
 * each source and the conflicts. mergeCounts words those counts, and unpackMerge writes the result
 * out as files, with the conflict texts in place of the records they concern.
 */
#include "core/merge/event_file_merge.h"

#include <algorithm>

namespace margrove {

namespace {

// The three versions of one record, or of the tail.
struct Versions {
    std::span<const std::uint8_t> base;
    std::span<const std::uint8_t> ours;
    std::span<const std::uint8_t> theirs;
};

// The offset and size must lie within all three inputs, since subspan does not check them; inputs
// of one size make a layout taken from OURS valid for the others.
Versions piece(const MergeInputs& inputs, std::size_t offset, std::size_t size) {
    return {inputs.base.subspan(offset, size), inputs.ours.subspan(offset, size),
            inputs.theirs.subspan(offset, size)};
}

// Where the piece comes from by its bytes alone: Conflict when both sides
// changed it differently.
MergeSource byteSource(const Versions& piece) {
    const bool oursChanged = !std::ranges::equal(piece.base, piece.ours);
    const bool theirsChanged = !std::ranges::equal(piece.base, piece.theirs);
    if (!oursChanged)
        return theirsChanged ? MergeSource::Theirs : MergeSource::Unchanged;
    if (!theirsChanged)
        return MergeSource::Ours;
    // Both sides differ from BASE here. If they made the same change there is nothing to choose,
    // and only different changes are left for the merge by text.
    return std::ranges::equal(piece.ours, piece.theirs) ? MergeSource::SameInBoth
                                                        : MergeSource::Conflict;
}

} // namespace

EventFileMerge mergeEventFiles(const MergeInputs& inputs, std::size_t recordSize,
                               const EventFileText& text, const MergeLabels& labels) {
    EventFileMerge merge;
    const EventFileLayout layout = eventFileLayout(inputs.ours.size(), recordSize);
    merge.records = layout.records;
    // Starting from OURS means that only records taken from THEIRS or merged by line need copying;
    // a conflict leaves OURS in place.
    merge.bytes.assign(inputs.ours.begin(), inputs.ours.end());
    const auto takeTheirs = [&](const Versions& piece, std::size_t offset) {
        std::ranges::copy(piece.theirs, merge.bytes.begin() + static_cast<std::ptrdiff_t>(offset));
    };
    for (std::size_t index = 0; index < layout.records; ++index) {
        const std::size_t offset = index * recordSize;
        const Versions record = piece(inputs, offset, recordSize);
        MergeSource source = byteSource(record);
        if (source == MergeSource::Theirs)
            takeTheirs(record, offset);
        if (source == MergeSource::Conflict) {
            RecordTextMerge merged = mergeRecordTexts(index,
                                                      {text.recordText(index, record.base),
                                                       text.recordText(index, record.ours),
                                                       text.recordText(index, record.theirs)},
                                                      text.instructions(), recordSize, labels);
            if (merged.conflict) {
                merge.conflicts.push_back(std::move(*merged.conflict));
            } else {
                // Written over the record in place, so its length must be recordSize or the
                // following record would be damaged.
                std::ranges::copy(merged.record,
                                  merge.bytes.begin() + static_cast<std::ptrdiff_t>(offset));
                source = MergeSource::MergedByLine;
            }
        }
        // Counted last, because a record that began as a conflict may have become MergedByLine.
        // Each record is counted once, so the counts add up to merge.records.
        ++merge.sources[static_cast<std::size_t>(source)];
    }
    merge.hasTail = layout.tailSize > 0;
    const std::size_t tailOffset = layout.records * recordSize;
    // Without a tail the three pieces are empty and compare equal, which leaves merge.tail at
    // Unchanged.
    const Versions tail = piece(inputs, tailOffset, layout.tailSize);
    merge.tail = byteSource(tail);
    if (merge.tail == MergeSource::Theirs)
        takeTheirs(tail, tailOffset);
    return merge;
}

std::string mergeCounts(const EventFileMerge& merge) {
    const auto count = [&](MergeSource source) {
        return std::to_string(merge.sources[static_cast<std::size_t>(source)]);
    };
    std::string line =
        std::to_string(merge.records) + (merge.records == 1 ? " record: " : " records: ") +
        count(MergeSource::Unchanged) + " unchanged, " + count(MergeSource::Ours) + " from OURS, " +
        count(MergeSource::Theirs) + " from THEIRS, " + count(MergeSource::SameInBoth) +
        " the same in both, " + count(MergeSource::MergedByLine) + " merged by line";
    if (!merge.conflicts.empty())
        line += ", " + count(MergeSource::Conflict) + " in conflict";
    if (!merge.hasTail)
        return line + "; no tail";
    // Indexed by MergeSource, so the order must follow the enum. "merged by line" keeps its place
    // although a tail does not get that source.
    static constexpr std::array<std::string_view, MergeSourceCount> tailWords = {
        "unchanged",        "from OURS",      "from THEIRS",
        "the same in both", "merged by line", "in conflict"};
    return line + "; tail " + std::string(tailWords[static_cast<std::size_t>(merge.tail)]);
}

void unpackMerge(const EventFileMerge& merge, bool isPSP, const EventFileText& text,
                 const std::function<void(const std::string& name, std::string contents)>& write) {
    unpackEventFile(merge.bytes, isPSP, text, [&](const std::string& name, std::string contents) {
        const std::optional<std::size_t> index = recordFileIndex(name);
        // A file that is no record has no index, and an empty optional equals none of the
        // conflicts' indexes, so its contents pass through unchanged.
        const auto conflict =
            std::ranges::find(merge.conflicts, index, [](const RecordConflict& c) {
                return std::optional<std::size_t>(c.index);
            });
        // The contents offered here were decoded from merge.bytes, which hold OURS for a conflict;
        // the conflict's own text replaces them.
        write(name, conflict == merge.conflicts.end() ? std::move(contents) : conflict->text);
    });
}

} // namespace margrove
