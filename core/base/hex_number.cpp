/*
 * Formats a number through snprintf, whose star takes the minimum width from digits.
 */
#include "core/base/hex_number.h"

#include <cstdio>

namespace margrove {

std::string hexNumber(std::size_t value, int digits) {
    char text[24];
    std::snprintf(text, sizeof text, "%0*zX", digits, value);
    return text;
}

} // namespace margrove
