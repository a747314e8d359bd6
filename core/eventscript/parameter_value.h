#pragma once

#include "core/reflists/reference_tables.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace margrove {

// The number of bytes a parameter of this type takes in a script: 2 for the
// word types 6 to 9, stored low byte first, 1 for every other type. Type 0
// ("Array") has no fixed size; the instruction set never sizes it.
std::size_t parameterSize(ParameterTypeCode type);

// Appends value's text form for its type: 8 binary digits (1), 3 decimal
// digits (3), 4 hex digits (6, 8), 5 decimal digits (7), a sign and decimal
// digits (5, 9) or 2 hex digits (2, 4, 10 to 255). Hex digits are upper-case;
// value holds the parameter's bytes as an unsigned number.
void appendValueText(std::string& out, ParameterTypeCode type, unsigned value);

// The unsigned number of a value's text, without blanks around it: the digits
// of the type's base up to the width its text form has, a sign for types 5
// and 9, within the type's range; nothing for any other text.
std::optional<unsigned> parseValueText(ParameterTypeCode type, std::u16string_view text);

// Whether text is a number of the type's form (digits of its base, of any
// count, with a sign for types 5 and 9) whose value lies outside the type's
// range, as "99999" for a decimal word.
bool isOutOfRange(ParameterTypeCode type, std::u16string_view text);

} // namespace margrove
