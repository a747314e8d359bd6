#pragma once

#include <string>
#include <string_view>

namespace margrove {

// The file argument that stands for standard input (as an input) or standard
// output (as an output).
inline constexpr std::string_view StandardStreamArgument = "-";

bool isStandardStream(std::string_view path);

// How messages name an input or output file: "<stdin>" or "<stdout>" for
// "-", else the path as given.
std::string inputName(const std::string& path);
std::string outputName(const std::string& path);

} // namespace margrove
