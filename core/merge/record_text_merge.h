#pragma once

#include "core/eventscript/instruction_set.h"
#include "core/merge/line_merge.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace margrove {

// A record that did not merge: its index and its text as the conflicts
// folder holds it. Either the text holds conflict markers (markedLines, each
// conflict's first and last line), or its lines merged cleanly but do not
// make a record (faults, the encoder's messages, each with its line in text).
struct RecordConflict {
    std::size_t index = 0;
    std::string text;
    std::vector<std::pair<std::size_t, std::size_t>> markedLines;
    std::vector<std::string> faults;
};

// The three texts of one record that both sides changed.
struct RecordTexts {
    std::string_view base;
    std::string_view ours;
    std::string_view theirs;
};

// A record merged by its text: its bytes, or why it did not merge.
struct RecordTextMerge {
    std::vector<std::uint8_t> record; // recordSize bytes when merged
    std::optional<RecordConflict> conflict;
};

// Merges the texts of record index line by line (mergeLines) and encodes the
// clean result into a record of recordSize bytes. A conflict keeps the marked
// text; a clean result that does not encode or fit is a conflict too, whose
// text is the merged one with a ';' comment line for each of the encoder's
// faults after its first line, the record's header line.
RecordTextMerge mergeRecordTexts(std::size_t index, const RecordTexts& texts,
                                 const InstructionSet& instructions, std::size_t recordSize,
                                 const MergeLabels& labels);

} // namespace margrove
