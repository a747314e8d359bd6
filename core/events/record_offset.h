#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace margrove {

// What the record window's go-to field asks for: a byte of the record, or
// why it cannot be gone to.
struct OffsetRequest {
    std::optional<std::uint64_t> offset;
    std::u16string refusal;
};

// Reads an offset in hexadecimal as the record window's margin shows it
// ("0024", "24", "0x24", letters of either case, blanks around it ignored);
// refuses other text, and an offset at or past recordSize, saying why.
OffsetRequest parseRecordOffset(std::u16string_view text, std::size_t recordSize);

} // namespace margrove
