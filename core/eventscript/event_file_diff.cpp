#include "core/eventscript/event_file_diff.h"

#include "core/eventscript/script_decoder.h"
#include "core/eventscript/unified_diff.h"

namespace margrove {

namespace {

std::string heads(std::string_view pathA, std::string_view pathB, std::string_view label) {
    std::string text;
    text.append("--- ").append(pathA).append(" ").append(label).append("\n");
    text.append("+++ ").append(pathB).append(" ").append(label).append("\n");
    return text;
}

std::string shownText(std::size_t index, RecordBytes record, bool whole,
                      const EventFileText& text) {
    if (!record)
        return {};
    return whole ? text.recordText(index, *record) : decodeRecord(*record, text.instructions());
}

} // namespace

std::string recordDiff(std::string_view pathA, std::string_view pathB, std::size_t index,
                       RecordBytes a, RecordBytes b, const EventFileText& text) {
    const bool oneSided = !a || !b;
    return heads(pathA, pathB, text.label(index)) +
           unifiedDiff(shownText(index, a, oneSided, text), shownText(index, b, oneSided, text));
}

std::string tailDiff(std::string_view pathA, std::string_view pathB,
                     std::span<const std::uint8_t> a, std::span<const std::uint8_t> b) {
    return heads(pathA, pathB, "tail") + unifiedDiff(bytesLines(a), bytesLines(b));
}

} // namespace margrove
