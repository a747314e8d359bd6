#include "platform/ini_file.h"

#include "platform/atomic_file.h"
#include "platform/ini_text.h"

#include <fstream>
#include <sstream>

namespace margrove {

namespace {

std::string readWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return {};
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

} // namespace

IniWriteError::IniWriteError(const std::string& path)
    : std::runtime_error("Unable to write to " + path) {}

std::string IniFile::readString(std::string_view section, std::string_view key,
                                std::string_view defaultValue) const {
    std::string value =
        findIniValue(readWholeFile(path_), section, key).value_or(std::string(defaultValue));
    if (value.size() > MaxValueBytes)
        value.resize(MaxValueBytes);
    return value;
}

bool IniFile::readBool(std::string_view section, std::string_view key, bool defaultValue) const {
    std::optional<std::string> text = findIniValue(readWholeFile(path_), section, key);
    if (!text)
        return defaultValue;
    return parseProfileInteger(*text).value_or(0) != 0;
}

void IniFile::writeString(std::string_view section, std::string_view key,
                          std::string_view value) const {
    std::string before = readWholeFile(path_);
    if (!replaceFileContents(path_, withIniValue(before, section, key, value)))
        throw IniWriteError(path_);
}

void IniFile::writeBool(std::string_view section, std::string_view key, bool value) const {
    writeString(section, key, value ? "1" : "0");
}

} // namespace margrove
