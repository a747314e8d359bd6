#include "core/discimage/edc.h"

#include <array>
#include <cstddef>

namespace margrove::disc {

namespace {

// x^32+x^31+x^16+x^15+x^4+x^3+x+1 with its bits in reverse order, since the
// register shifts towards the least significant bit.
constexpr std::uint32_t ReflectedPolynomial = 0xD8018001u;

constexpr std::size_t Slices = 16;
using SliceTables = std::array<std::array<std::uint32_t, 256>, Slices>;

// Slice-by-16: table s gives what a byte does to the register when s more
// bytes follow it, so that 16 bytes fold in with 16 independent look-ups.
constexpr SliceTables sliceTables() {
    SliceTables tables{};
    for (std::uint32_t byte = 0; byte < 256; ++byte) {
        std::uint32_t crc = byte;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ ((crc & 1u) != 0 ? ReflectedPolynomial : 0u);
        tables[0][byte] = crc;
    }
    for (std::size_t slice = 1; slice < Slices; ++slice)
        for (std::size_t byte = 0; byte < 256; ++byte) {
            const std::uint32_t before = tables[slice - 1][byte];
            tables[slice][byte] = (before >> 8) ^ tables[0][before & 0xFFu];
        }
    return tables;
}

constexpr SliceTables Tables = sliceTables();

std::uint32_t littleEndian32(const std::uint8_t* bytes) {
    return std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 | std::uint32_t{bytes[2]} << 16 |
           std::uint32_t{bytes[3]} << 24;
}

} // namespace

std::uint32_t edcChecksum(std::span<const std::uint8_t> bytes) {
    std::uint32_t crc = 0;
    const std::uint8_t* next = bytes.data();
    const std::uint8_t* const end = next + bytes.size();
    for (; end - next >= static_cast<std::ptrdiff_t>(Slices); next += Slices) {
        std::uint32_t folded = 0;
        const std::uint32_t first = crc ^ littleEndian32(next);
        for (std::size_t i = 0; i < 4; ++i)
            folded ^= Tables[Slices - 1 - i][(first >> (8 * i)) & 0xFFu];
        for (std::size_t i = 4; i < Slices; ++i)
            folded ^= Tables[Slices - 1 - i][next[i]];
        crc = folded;
    }
    for (; next != end; ++next)
        crc = (crc >> 8) ^ Tables[0][(crc ^ *next) & 0xFFu];
    return crc;
}

} // namespace margrove::disc
