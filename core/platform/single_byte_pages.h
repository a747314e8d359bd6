#pragma once

#include <array>

namespace margrove {

// The characters of bytes 0x80 to 0xFF of a Windows single-byte code page;
// bytes below 0x80 are ASCII on every page.
using HighHalf = std::array<char16_t, 128>;

// Null when codePage is not one of the single-byte pages we carry.
const HighHalf* singleBytePageHighHalf(int codePage);

} // namespace margrove
