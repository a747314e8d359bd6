#include "core/discimage/edc.h"

#include <array>

namespace margrove::disc {

namespace {

// x^32+x^31+x^16+x^15+x^4+x^3+x+1 with its bits in reverse order, since the
// register shifts towards the least significant bit.
constexpr std::uint32_t ReflectedPolynomial = 0xD8018001u;

constexpr std::array<std::uint32_t, 256> byteTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t byte = 0; byte < 256; ++byte) {
        std::uint32_t crc = byte;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ ((crc & 1u) != 0 ? ReflectedPolynomial : 0u);
        table[byte] = crc;
    }
    return table;
}

constexpr std::array<std::uint32_t, 256> Table = byteTable();

} // namespace

std::uint32_t edcChecksum(std::span<const std::uint8_t> bytes) {
    std::uint32_t crc = 0;
    for (std::uint8_t byte : bytes)
        crc = (crc >> 8) ^ Table[(crc ^ byte) & 0xFFu];
    return crc;
}

} // namespace margrove::disc
