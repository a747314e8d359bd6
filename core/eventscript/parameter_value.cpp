#include "core/eventscript/parameter_value.h"

#include "core/base/hex_digit.h"
#include "core/reflists/parameter_types.h"

#include <algorithm>

namespace margrove {

namespace {

// A value's sign and digits in its type's base: how many digits, and their
// magnitude, held at a cap past every type's span so that no length overflows.
struct SignedDigits {
    bool negative = false;
    std::size_t count = 0;
    unsigned long long magnitude = 0;
};

std::optional<SignedDigits> readDigits(const ParameterType& syntax, std::u16string_view text) {
    SignedDigits value;
    if (syntax.isSigned && !text.empty() && (text.front() == u'+' || text.front() == u'-')) {
        value.negative = text.front() == u'-';
        text.remove_prefix(1);
    }
    if (text.empty())
        return std::nullopt;
    constexpr unsigned long long Beyond = 1ull << 20;
    for (char16_t c : text) {
        const int digit = hexDigitValue(c);
        if (digit >= static_cast<int>(syntax.base))
            return std::nullopt;
        value.magnitude =
            std::min(Beyond, value.magnitude * syntax.base + static_cast<unsigned>(digit));
    }
    value.count = text.size();
    return value;
}

} // namespace

std::size_t parameterSize(ParameterTypeCode type) {
    return parameterType(type).bytes;
}

void appendValueText(std::string& out, ParameterTypeCode type, unsigned value) {
    const ParameterType& syntax = parameterType(type);
    const unsigned span = 1u << (8 * syntax.bytes);
    value %= span;
    std::size_t width = syntax.digits;
    if (syntax.isSigned) {
        const bool negative = value >= span / 2;
        out += negative ? '-' : '+';
        value = negative ? span - value : value;
        width = 1;
    }
    char digits[16];
    std::size_t count = 0;
    do {
        digits[count++] = "0123456789ABCDEF"[value % syntax.base];
        value /= syntax.base;
    } while (value != 0);
    out.append(width > count ? width - count : 0, '0');
    while (count > 0)
        out += digits[--count];
}

std::optional<unsigned> parseValueText(ParameterTypeCode type, std::u16string_view text) {
    const ParameterType& syntax = parameterType(type);
    const std::optional<SignedDigits> value = readDigits(syntax, text);
    if (!value || value->count > syntax.digits)
        return std::nullopt;
    const unsigned span = 1u << (8 * syntax.bytes);
    const auto magnitude = static_cast<unsigned>(value->magnitude);
    if (!syntax.isSigned)
        return magnitude < span ? std::optional(magnitude) : std::nullopt;
    if (value->negative)
        return magnitude <= span / 2 ? std::optional((span - magnitude) % span) : std::nullopt;
    return magnitude < span / 2 ? std::optional(magnitude) : std::nullopt;
}

bool isOutOfRange(ParameterTypeCode type, std::u16string_view text) {
    const ParameterType& syntax = parameterType(type);
    const std::optional<SignedDigits> value = readDigits(syntax, text);
    if (!value)
        return false;
    const unsigned long long span = 1ull << (8 * syntax.bytes);
    if (!syntax.isSigned)
        return value->magnitude >= span;
    return value->negative ? value->magnitude > span / 2 : value->magnitude >= span / 2;
}

} // namespace margrove
