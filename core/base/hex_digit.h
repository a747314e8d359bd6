#pragma once

namespace margrove {

// The value of c as a hexadecimal digit (0 to 9, a to f, A to F); 16 for any
// other character, which is then no digit in any base up to 16.
constexpr int hexDigitValue(char32_t c) {
    if (c >= U'0' && c <= U'9')
        return static_cast<int>(c - U'0');
    if (c >= U'a' && c <= U'f')
        return static_cast<int>(c - U'a') + 10;
    if (c >= U'A' && c <= U'F')
        return static_cast<int>(c - U'A') + 10;
    return 16;
}

} // namespace margrove
