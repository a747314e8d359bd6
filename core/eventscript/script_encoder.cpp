#include "core/eventscript/script_encoder.h"

#include "core/base/text_lines.h"
#include "core/base/utf8.h"
#include "core/eventscript/conflict_marker.h"
#include "core/eventscript/line_encoder.h"

#include <algorithm>
#include <limits>

namespace margrove {

namespace {

// The character column (from 1) of a UTF-16 offset: a surrogate pair is one.
std::size_t characterColumn(std::u16string_view line, std::size_t offset) {
    const auto trailing =
        std::count_if(line.begin(), line.begin() + static_cast<std::ptrdiff_t>(offset),
                      [](char16_t unit) { return isLowSurrogate(unit); });
    return offset - static_cast<std::size_t>(trailing) + 1;
}

std::uint64_t saturatingSum(std::uint64_t a, std::uint64_t b) {
    return a > std::numeric_limits<std::uint64_t>::max() - b
               ? std::numeric_limits<std::uint64_t>::max()
               : a + b;
}

} // namespace

std::string recordOverflowMessage(std::uint64_t length, std::size_t recordSize) {
    const bool huge = length == std::numeric_limits<std::uint64_t>::max();
    return "the script is " + std::string(huge ? "at least " : "") + std::to_string(length) +
           " bytes long, longer than a record of " + std::to_string(recordSize) +
           " bytes (it passes the end here)";
}

EncodedScript encodeScript(std::string_view text, const InstructionSet& instructions,
                           std::size_t recordSize) {
    EncodedScript script;
    script.record.assign(recordSize, 0);
    std::uint64_t length = 0;
    std::size_t overflowLine = 0;
    std::size_t lineNumber = 0;
    bool holdsMarkers = false;
    std::u16string line;
    for (std::string_view lineText : textLines(text)) {
        ++lineNumber;
        holdsMarkers = holdsMarkers || isConflictMarkerLine(lineText);
        utf8ToUtf16(lineText, line);
        EncodedLine encoded = encodeLine(instructions, line);
        for (ScriptLineError& error : encoded.errors) {
            const std::size_t column = characterColumn(line, error.column);
            const std::size_t end =
                characterColumn(line, std::min(error.column + error.length, line.size()));
            script.errors.push_back({lineNumber, column, std::max<std::size_t>(end - column, 1),
                                     std::move(error.message)});
        }
        const std::uint64_t before = length;
        length = saturatingSum(saturatingSum(length, encoded.bytes.size()), encoded.zeroBytes);
        if (length > recordSize && overflowLine == 0)
            overflowLine = lineNumber;
        if (before < recordSize) {
            const std::size_t fits =
                std::min<std::size_t>(encoded.bytes.size(), recordSize - before);
            std::copy_n(encoded.bytes.begin(), fits,
                        script.record.begin() + static_cast<std::ptrdiff_t>(before));
        }
    }
    // Both sides of a conflict together say nothing of the resolved length.
    if (overflowLine != 0 && !holdsMarkers) {
        script.errors.push_back({overflowLine, 1, 1, recordOverflowMessage(length, recordSize)});
    }
    std::ranges::stable_sort(script.errors, {}, &SourceError::line);
    if (!script.errors.empty())
        script.record.clear();
    return script;
}

} // namespace margrove
