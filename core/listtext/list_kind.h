#pragma once

#include "core/reflists/list_files.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

namespace margrove {

// The format named on the command line: "8bit", "font" or "format".
std::optional<ListFormat> formatNamed(std::string_view kind);
std::string_view formatName(ListFormat format);

// Every name of a format, in ListFormat's order.
std::span<const std::string_view> formatNames();

// font*.lst is the font list, format*.lst the type codes, anything else an
// 8-bit string list; letter case does not matter.
ListFormat guessedFormat(std::string_view path);

// How many entries the editor takes from a list file of that name: the count
// of its table when it is one of the seven list files in that format, or else
// the largest table of the format, so that no table could take more.
std::size_t entriesTakenFor(std::string_view path, ListFormat format);

} // namespace margrove
