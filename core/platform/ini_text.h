#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace margrove {

// The INI rules over the text of a file, apart from any file access.

// The value of key in section, trimmed and unquoted; nullopt when absent.
std::optional<std::string> findIniValue(std::string_view text, std::string_view section,
                                        std::string_view key);

// The text with key in section set to value (see IniFile::writeString).
std::string withIniValue(std::string_view text, std::string_view section, std::string_view key,
                         std::string_view value);

// An integer as the runtime reads one: decimal with an optional sign, or hex
// after "0x", "0X" or "$"; nullopt for anything else or a value out of range.
std::optional<long long> parseProfileInteger(std::string_view text);

} // namespace margrove
