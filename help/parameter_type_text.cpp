#include "help/parameter_type_text.h"

#include <array>

namespace margrove {

std::string_view parameterTypeText(ParameterTypeCode code) {
    static constexpr std::array<std::string_view, 10> texts = {
        "Array",
        "Boolean (8 bits) ; 00000000 to 11111111",
        "Byte (unsigned) [Hexadecimal] ; 00 to FF",
        "Byte (unsigned) [Decimal] ; 000 to 255",
        "Byte (signed) [Hexadecimal] ; 00 to FF",
        "Byte (signed) [Decimal] ; -128 to +127",
        "Word (unsigned) [Hexadecimal] ; 0000 to FFFF",
        "Word (unsigned) [Decimal] ; 00000 to 65535",
        "Word (signed) [Hexadecimal] ; 0000 to FFFF",
        "Word (signed) [Decimal] ; -32768 to +32767",
    };
    return code < texts.size() ? texts[code] : texts[2];
}

} // namespace margrove
