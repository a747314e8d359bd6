#pragma once

#include <span>
#include <string>
#include <string_view>

namespace margrove {

// The most names a message lists; a folder of thousands would bury the
// message itself.
inline constexpr std::size_t MostListedNames = 20;

// The first MostListedNames of names joined by separator, then, when there
// are more, separator and "... and N more".
std::string listedNames(std::span<const std::string> names, std::string_view separator);

} // namespace margrove
