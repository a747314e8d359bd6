#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace margrove {

// The INI rules over the text of a file, apart from any file access.

// Looks for key in section as findIniValue does, in a text given piece by
// piece, so that a reader can stop at the line that decides the value: the
// key's line, or the end of the first section that matches.
class IniKeySearch {
public:
    IniKeySearch(std::string_view section, std::string_view key) : section_(section), key_(key) {}

    // Takes the next bytes of the text; false once the value is decided.
    bool feed(std::string_view bytes);
    // The text ends: a last line without an end is read too.
    void finish();
    // The value, trimmed and unquoted; nullopt when absent (so far).
    const std::optional<std::string>& value() const { return value_; }

private:
    // Takes one whole line, without its end.
    void take(std::string_view content);

    std::string section_;
    std::string key_;
    std::string pending_; // an unfinished line, when a piece ends inside one
    bool inSection_ = false;
    bool decided_ = false;
    std::optional<std::string> value_;
};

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
