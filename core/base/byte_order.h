#pragma once

#include <cstdint>
#include <span>

namespace margrove {

// The n-byte number (n at most 8) at byte at of bytes, least significant byte
// first: how ISO 9660 and PPF store their numbers.
inline std::uint64_t littleEndian(std::span<const std::uint8_t> bytes, std::size_t at,
                                  std::size_t n) {
    std::uint64_t value = 0;
    for (std::size_t i = n; i-- > 0;)
        value = (value << 8) | bytes[at + i];
    return value;
}

// The same, most significant byte first.
inline std::uint64_t bigEndian(std::span<const std::uint8_t> bytes, std::size_t at, std::size_t n) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < n; ++i)
        value = (value << 8) | bytes[at + i];
    return value;
}

} // namespace margrove
