#pragma once

#include <cstdint>
#include <span>

namespace margrove::disc {

// The error detection code of a CD data sector (ECMA-130, 14.3): the CRC of
// bytes with polynomial (x^16+x^15+x^2+1)(x^16+x^2+x+1), least significant
// bit first, from zero and without a final inversion.
std::uint32_t edcChecksum(std::span<const std::uint8_t> bytes);

} // namespace margrove::disc
