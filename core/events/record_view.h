#pragma once

#include "core/events/record_hex_dump.h"
#include "core/eventscript/event_file_text.h"
#include "core/eventscript/script_line_offsets.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace margrove {

// What the record window shows of one record: the script text exactly as
// unpack writes it, the bytes each of its lines stands for (one entry a
// line, the empty line after the last LF included), and the folded dump, in
// which no row folds that holds a byte of a line other than a ".zero" line.
struct RecordView {
    std::string script;
    std::vector<LineBytes> lines;
    FoldedHexDump dump;
};
RecordView recordView(const EventFileText& text, std::size_t event,
                      std::span<const std::uint8_t> bytes);

// The line of the view that a byte belongs to; the last line for a byte past
// the script's last one, which the script leaves to the encoder's padding.
std::size_t viewLineOfByte(const RecordView& view, std::uint64_t byte);

} // namespace margrove
