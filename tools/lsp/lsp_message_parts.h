#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace margrove::tools {

// A request's or notification's params that do not say what the method
// needs: -32602 for a request, a log line for a notification, as for the
// faults that reading the params with nlohmann finds.
class MalformedParams : public nlohmann::json::exception {
public:
    explicit MalformedParams(const std::string& why) : exception(0, why.c_str()) {}
};

// The text of a message's top-level "id" member when it is a number that
// nlohmann reads as a floating-point one (a fraction, an exponent, an
// integer outside 64 bits), exactly as the body writes it; nothing otherwise.
std::optional<std::string> floatingIdText(std::string_view body);

// What a position's line or character says: a whole number from 0 up to
// 2^64 - 1 (negative numbers read as 0, and say so through clamped). Throws
// MalformedParams for anything else: no number, a fraction, 2^64 or more.
std::uint64_t positionCoordinate(const nlohmann::json& value, bool& clamped);

} // namespace margrove::tools
