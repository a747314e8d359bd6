#include "core/merge/record_text_merge.h"

#include "core/eventscript/script_encoder.h"

#include <algorithm>
#include <span>

namespace margrove {

namespace {

// A cleanly merged text that makes no record, as the conflicts folder holds
// it: its first line, then a comment for each of the encoder's faults, with
// the line it concerns as the file numbers it, then the rest of the text.
RecordConflict unencodedMerge(std::size_t index, std::string_view merged,
                              std::span<const SourceError> errors) {
    RecordConflict conflict{index, {}, {}, {}};
    const std::size_t firstLineEnd = std::min(merged.find('\n'), merged.size());
    const std::size_t restAt = std::min(firstLineEnd + 1, merged.size());
    for (const SourceError& error : errors)
        conflict.faults.push_back(
            "line " + std::to_string(error.line > 1 ? error.line + errors.size() : error.line) +
            ": " + error.message);
    conflict.text = std::string(merged.substr(0, firstLineEnd)) + '\n';
    for (const std::string& fault : conflict.faults)
        conflict.text += "; merged by line, but not encoded: " + fault + '\n';
    conflict.text += merged.substr(restAt);
    return conflict;
}

} // namespace

RecordTextMerge mergeRecordTexts(std::size_t index, const RecordTexts& texts,
                                 const InstructionSet& instructions, std::size_t recordSize,
                                 const MergeLabels& labels) {
    LineMerge merged = mergeLines(texts.base, texts.ours, texts.theirs, labels);
    if (!merged.clean) {
        auto ranges = conflictLineRanges(merged.text);
        return {{}, RecordConflict{index, std::move(merged.text), std::move(ranges), {}}};
    }
    EncodedScript encoded = encodeScript(merged.text, instructions, recordSize);
    if (!encoded.errors.empty())
        return {{}, unencodedMerge(index, merged.text, encoded.errors)};
    return {std::move(encoded.record), std::nullopt};
}

} // namespace margrove
