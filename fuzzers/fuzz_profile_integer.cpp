// parseProfileInteger over arbitrary text, and over every integer written in
// each of the forms the settings file allows.

#include "core/platform/ini_text.h"
#include "fuzzers/fuzz_support.h"

#include <algorithm>
#include <cstdio>
#include <fuzzer/FuzzedDataProvider.h>

using namespace margrove;
using margrove::fuzzing::require;

namespace {

bool allowedCharacter(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || c == 'x' ||
           c == 'X' || c == '$' || c == '+' || c == '-';
}

std::string printed(const char* format, auto value) {
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::optional<long long> parsed = parseProfileInteger(text);
    if (parsed) {
        require(*parsed >= -0xFFFFFFFFLL && *parsed <= 0xFFFFFFFFLL,
                "a value has at most 32 bits besides its sign");
        require(!text.empty() && std::all_of(text.begin(), text.end(), allowedCharacter),
                "only signs, prefixes and digits make a number");
    }

    FuzzedDataProvider input(data, size);
    const auto number = input.ConsumeIntegral<std::int32_t>();
    const auto bits = static_cast<std::uint32_t>(number);
    const std::string zeros(input.ConsumeIntegralInRange<std::size_t>(0, 12), '0');
    require(parseProfileInteger(printed("%d", number)) == number, "decimal reads back");
    require(parseProfileInteger((number < 0 ? "-" : "+") + zeros +
                                printed("%lld", number < 0 ? -static_cast<long long>(number)
                                                           : static_cast<long long>(number))) ==
                number,
            "a sign and leading zeros read back");
    require(parseProfileInteger("0x" + zeros + printed("%x", bits)) == bits, "0x hex reads back");
    require(parseProfileInteger("0X" + printed("%X", bits)) == bits, "0X hex reads back");
    require(parseProfileInteger("$" + printed("%X", bits)) == bits, "$ hex reads back");
    require(!parseProfileInteger(printed("%lld", 0x80000000LL + (bits & 0xFF))),
            "decimal beyond the signed 32-bit range is no number");
    require(!parseProfileInteger("0x1" + printed("%08x", bits)), "hex beyond 32 bits is no number");
    return 0;
}
