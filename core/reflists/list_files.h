#pragma once

#include "core/reflists/list_parsing.h"
#include "core/reflists/reference_tables.h"

#include <array>
#include <span>
#include <string>
#include <variant>

namespace margrove {

// How a list file lays out its entries: zero-terminated 8-bit strings,
// zero-terminated 16-bit strings, or one type code a byte.
enum class ListFormat { ByteStrings, WideStrings, ByteMatrix };

// Every slot of one reference table; the alternatives follow ListFormat's order.
using ListTable =
    std::variant<std::span<std::string>, std::span<std::u16string>, std::span<ParameterTypeCode>>;

// One of the list files: where it lies, its format, how many entries its
// table takes from it, and that table.
struct ListFileSpec {
    const char* path; // relative to the working directory
    ListFormat format;
    std::size_t entriesTaken;
    ListTable (*table)(ReferenceTableSet& tables);
};

// The seven list files under a working directory, in the order they are loaded.
const std::array<ListFileSpec, 7>& listFiles();

// Parses a list file's buffer into the first entriesTaken slots of its table;
// the other slots keep their values.
void parseListFile(const ListFileSpec& file, const ListBuffer& buffer, ReferenceTableSet& tables);

} // namespace margrove
