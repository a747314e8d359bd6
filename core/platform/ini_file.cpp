#include "core/platform/ini_file.h"

#include "core/platform/atomic_file.h"
#include "core/platform/ini_text.h"
#include "core/platform/whole_file.h"

#include <cerrno>
#include <optional>

namespace margrove {

namespace {

// The file's bytes: empty for a missing file, nullopt for one that exists but
// cannot be read, so that a write never replaces what it could not see.
std::optional<std::string> readSettingsText(const std::string& path) {
    WholeFile file = readWholeFile(path);
    if (file.error == ENOENT)
        return std::string();
    if (file.error != 0)
        return std::nullopt;
    return std::move(file.bytes);
}

} // namespace

IniWriteError::IniWriteError(const std::string& path)
    : std::runtime_error("Unable to write to " + path) {}

std::string IniValues::readString(std::string_view section, std::string_view key,
                                  std::string_view defaultValue) const {
    std::string value = findIniValue(text_, section, key).value_or(std::string(defaultValue));
    if (value.size() > MaxValueBytes)
        value.resize(MaxValueBytes);
    return value;
}

bool IniValues::readBool(std::string_view section, std::string_view key, bool defaultValue) const {
    // Read as the string it is, cut and all; no integer there gives the default.
    std::optional<long long> number = parseProfileInteger(readString(section, key, ""));
    return number ? *number != 0 : defaultValue;
}

IniValues IniFile::readAll() const {
    return IniValues(readSettingsText(path_).value_or(std::string()));
}

std::string IniFile::readString(std::string_view section, std::string_view key,
                                std::string_view defaultValue) const {
    return readAll().readString(section, key, defaultValue);
}

bool IniFile::readBool(std::string_view section, std::string_view key, bool defaultValue) const {
    return readAll().readBool(section, key, defaultValue);
}

void IniFile::writeString(std::string_view section, std::string_view key,
                          std::string_view value) const {
    std::optional<std::string> before = readSettingsText(path_);
    if (!before || replaceFileContents(path_, withIniValue(*before, section, key, value)) != 0)
        throw IniWriteError(path_);
}

void IniFile::writeBool(std::string_view section, std::string_view key, bool value) const {
    writeString(section, key, value ? "1" : "0");
}

} // namespace margrove
