#pragma once

#include "core/eventscript/event_file_text.h"
#include "core/merge/record_text_merge.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace margrove {

// Where a record of a merge's result comes from.
enum class MergeSource {
    Unchanged,    // neither side changed it: BASE's
    Ours,         // only OURS changed it
    Theirs,       // only THEIRS changed it
    SameInBoth,   // both changed it to the same bytes
    MergedByLine, // both changed it, and their texts merged line by line
    Conflict,     // both changed it, and their changes did not merge
};
inline constexpr std::size_t MergeSourceCount = 6;

// The three versions of an event file that a merge reads, of one size.
struct MergeInputs {
    std::span<const std::uint8_t> base;
    std::span<const std::uint8_t> ours;
    std::span<const std::uint8_t> theirs;
};

// The result of a three-way merge of event files.
struct EventFileMerge {
    // The merged file; a conflicting record, or tail, is OURS's.
    std::vector<std::uint8_t> bytes;
    std::size_t records = 0;
    std::array<std::size_t, MergeSourceCount> sources{}; // how many records from each
    bool hasTail = false;
    MergeSource tail = MergeSource::Unchanged; // never MergedByLine
    std::vector<RecordConflict> conflicts;

    bool clean() const { return conflicts.empty() && tail != MergeSource::Conflict; }
};

// Merges record by record, comparing bytes: a record that only one side
// changed is that side's, one that both changed alike is theirs, and one
// that both changed differently is merged line by line (mergeLines) as the
// three records' texts, decoded as unpack writes them, labelled by labels;
// a clean line merge is encoded again, and one that does not encode or does
// not fit the record is a conflict too. The bytes after the last whole record
// follow the same rules as bytes only. The three inputs are of one size.
EventFileMerge mergeEventFiles(const MergeInputs& inputs, std::size_t recordSize,
                               const EventFileText& text, const MergeLabels& labels);

// The line of counts of a merge: "500 records: 481 unchanged, 7 from OURS, 3
// from THEIRS, 1 the same in both, 8 merged by line; tail unchanged", with
// ", N in conflict" after the merged ones when some are, and "no tail" for a
// file without one.
std::string mergeCounts(const EventFileMerge& merge);

// Gives every file of the merge's result as an unpacked folder, as
// unpackEventFile does; a conflicting record's file holds its text.
void unpackMerge(const EventFileMerge& merge, bool isPSP, const EventFileText& text,
                 const std::function<void(const std::string& name, std::string contents)>& write);

} // namespace margrove
