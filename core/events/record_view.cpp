/*
 * Builds what the window shows from one record's bytes. The script text comes first, the bytes of
 * its lines are worked out from that text, and both together decide which rows the dump may fold.
 * viewLineOfByte later goes the other way, from a byte to its line, through the same list.
 */
#include "core/events/record_view.h"

#include "core/eventscript/script_text.h"

#include <algorithm>
#include <string_view>

namespace margrove {

namespace {

bool isZeroLine(std::string_view line) {
    return line.starts_with(ZeroDirective);
}

// The bytes of every line but the ".zero" ones: the rows that show them stay.
std::vector<LineBytes> keptBytes(std::string_view script, std::span<const LineBytes> lines) {
    std::vector<LineBytes> kept;
    std::size_t lineStart = 0;
    for (const LineBytes& bytes : lines) {
        const std::size_t lineEnd = std::min(script.find('\n', lineStart), script.size());
        if (!isZeroLine(script.substr(lineStart, lineEnd - lineStart)))
            kept.push_back(bytes);
        // Steps over the LF. After the last line this lies past the script's end, where substr
        // would throw, so lines must not have more entries than the script has lines.
        lineStart = lineEnd + 1;
    }
    return kept;
}

} // namespace

RecordView recordView(const EventFileText& text, std::size_t event,
                      std::span<const std::uint8_t> bytes) {
    RecordView view;
    view.script = text.recordText(event, bytes);
    view.lines = scriptLineBytes(view.script, text.instructions());
    view.dump = foldedHexDump(bytes, keptBytes(view.script, view.lines));
    return view;
}

std::size_t viewLineOfByte(const RecordView& view, std::uint64_t byte) {
    return lineHoldingByte(view.lines, byte).value_or(view.lines.size() - 1);
}

} // namespace margrove
