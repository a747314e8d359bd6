#include "events/record_hex_dump.h"

#include <cstdio>

namespace margrove {

std::string hexDumpText(std::span<const std::uint8_t> bytes) {
    constexpr std::size_t perLine = 16;
    std::string dump;
    for (std::size_t offset = 0; offset < bytes.size(); offset += perLine) {
        char text[32];
        std::snprintf(text, sizeof text, "%08zx ", offset);
        dump += text;
        std::string shown;
        for (std::size_t i = offset; i < offset + perLine && i < bytes.size(); ++i) {
            std::snprintf(text, sizeof text, i - offset == 8 ? "  %02x" : " %02x", bytes[i]);
            dump += text;
            shown += bytes[i] >= 0x20 && bytes[i] < 0x7F ? static_cast<char>(bytes[i]) : '.';
        }
        dump += "  |" + shown + "|\n";
    }
    return dump;
}

} // namespace margrove
