#pragma once

#include <string_view>

namespace margrove {

// The directives of the script text form, which carry bytes that are not
// instructions: ".bytes 0A FF" gives those bytes, ".zero 40" that many zeros.
inline constexpr std::string_view BytesDirective = ".bytes";
inline constexpr std::string_view ZeroDirective = ".zero";

} // namespace margrove
