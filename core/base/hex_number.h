#pragma once

#include <cstddef>
#include <string>

namespace margrove {

// value in upper-case hexadecimal, padded with zeros to at least digits digits,
// as the lists show event numbers and opcodes ("01F" for 31 in 3 digits).
std::string hexNumber(std::size_t value, int digits);

} // namespace margrove
