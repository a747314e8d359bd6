#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace margrove {

// A hex dump of bytes, one line for every 16: the offset as 8 hex digits, the
// bytes in lower-case hex (an extra blank after the eighth) and the printable
// ASCII ones between bars, others shown as ".".
std::string hexDumpText(std::span<const std::uint8_t> bytes);

} // namespace margrove
