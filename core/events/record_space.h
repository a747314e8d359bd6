#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace margrove {

// How many bytes of a record its script uses: up to and with its last
// non-zero byte; 0 for a record of zeros.
std::size_t recordUsedBytes(std::span<const std::uint8_t> record);

// The words for a record's space, "14 bytes used, 8,178 free".
std::u16string recordSpaceText(std::size_t usedBytes, std::size_t recordSize);

} // namespace margrove
