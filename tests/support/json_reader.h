#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace margrove::testing {

// Just enough of a JSON reader to check what the tool writes: strings keep
// their UTF-16 units exactly, lone surrogates included.
struct JsonValue {
    enum class Kind { Null, Boolean, Number, String, Array, Object };
    Kind kind = Kind::Null;
    double number = 0;
    std::u16string text;
    std::vector<JsonValue> items;
    // An object's members: names[i] is the name of items[i].
    std::vector<std::string> names;

    const JsonValue& operator[](std::size_t index) const { return items.at(index); }
    const JsonValue& operator[](std::string_view key) const {
        for (std::size_t i = 0; i < names.size(); ++i)
            if (names[i] == key)
                return items[i];
        throw std::out_of_range("no member " + std::string(key));
    }
    const std::vector<std::string>& keys() const { return names; }
};

// Parses one JSON value that makes up the whole text; throws on any fault.
JsonValue parseJson(std::string_view text);

} // namespace margrove::testing
