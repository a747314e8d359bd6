#include "tools/number_argument.h"

#include "core/base/hex_digit.h"
#include "tools/command_line.h"

#include <climits>

namespace margrove::tools {

int numberArgument(const std::string& text, std::string_view what) {
    const bool hex = text.starts_with("0x") || text.starts_with("0X");
    const std::string digits = hex ? text.substr(2) : text;
    const std::string allowed = hex ? "0123456789abcdefABCDEF" : "0123456789";
    const std::string name(what);
    if (text.size() > 1 && text[0] == '-' && text[1] >= '0' && text[1] <= '9')
        throw UsageError(name + " must be 0 or more");
    if (digits.empty() || digits.find_first_not_of(allowed) != std::string::npos)
        throw UsageError(name + " must be a decimal number or hexadecimal after 0x: " + text);
    long long value = 0;
    for (char c : digits) {
        const int digit = hexDigitValue(static_cast<unsigned char>(c));
        value = value * (hex ? 16 : 10) + digit;
        if (value > INT_MAX)
            throw UsageError(name + " is too large: " + text);
    }
    return static_cast<int>(value);
}

} // namespace margrove::tools
