#pragma once

#include "core/reflists/reference_tables.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace margrove {

// A parameter type code by its name and the range of its values (none for an
// Array), and as script text writes a value of it: in base, with digits digits
// (a signed value with its sign and no leading zeros instead), taking bytes
// bytes of a record.
struct ParameterType {
    std::string_view name;
    std::string_view range;
    unsigned base;
    std::size_t digits;
    bool isSigned;
    std::size_t bytes;

    // How the help shows the type: "Byte (unsigned) [Decimal] ; 000 to 255".
    std::string helpText() const {
        std::string text(name);
        if (!range.empty())
            text.append(" ; ").append(range);
        return text;
    }
};

// One row per type code from 0 to 9. An Array has no fixed size: the
// instruction set never sizes one, and its values read as code 2's.
inline constexpr std::array<ParameterType, 10> ParameterTypeRows = {{
    {"Array", "", 16, 2, false, 1},
    {"Boolean (8 bits)", "00000000 to 11111111", 2, 8, false, 1},
    {"Byte (unsigned) [Hexadecimal]", "00 to FF", 16, 2, false, 1},
    {"Byte (unsigned) [Decimal]", "000 to 255", 10, 3, false, 1},
    {"Byte (signed) [Hexadecimal]", "00 to FF", 16, 2, false, 1},
    {"Byte (signed) [Decimal]", "-128 to +127", 10, 3, true, 1},
    {"Word (unsigned) [Hexadecimal]", "0000 to FFFF", 16, 4, false, 2},
    {"Word (unsigned) [Decimal]", "00000 to 65535", 10, 5, false, 2},
    {"Word (signed) [Hexadecimal]", "0000 to FFFF", 16, 4, false, 2},
    {"Word (signed) [Decimal]", "-32768 to +32767", 10, 5, true, 2},
}};

// The row of a type code; codes above 9 read as code 2.
constexpr const ParameterType& parameterType(ParameterTypeCode code) {
    return code < ParameterTypeRows.size() ? ParameterTypeRows[code] : ParameterTypeRows[2];
}

} // namespace margrove
