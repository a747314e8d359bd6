#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace margrove {

// "Unable to write to %s": a settings write that the file system refused.
class IniWriteError : public std::runtime_error {
public:
    explicit IniWriteError(const std::string& path);
};

// The keys of an INI file as one read found them, so that many keys are read
// for the cost of one file read. Read by IniFile::readAll.
class IniValues {
public:
    // The longest value a read returns, in bytes.
    static constexpr std::size_t MaxValueBytes = 2047;

    explicit IniValues(std::string text) : text_(std::move(text)) {}

    std::string readString(std::string_view section, std::string_view key,
                           std::string_view defaultValue) const;
    // Any nonzero integer is true; an absent key, an empty value or text that
    // is not an integer gives the default.
    bool readBool(std::string_view section, std::string_view key, bool defaultValue) const;

private:
    std::string text_;
};

// An INI file with the semantics of the private-profile functions: section and
// key names match without regard to case, blanks around keys and values are
// trimmed, a value in matching quotes loses them, ";" lines are comments.
// The object holds only the path: every read and write goes to the file.
class IniFile {
public:
    explicit IniFile(std::string path) : path_(std::move(path)) {}

    const std::string& path() const { return path_; }

    // Each read goes to the file, as far as the line that decides the key;
    // readAll reads it once, whole, for any number of keys.
    std::string readString(std::string_view section, std::string_view key,
                           std::string_view defaultValue) const;
    bool readBool(std::string_view section, std::string_view key, bool defaultValue) const;
    IniValues readAll() const;

    // Replaces the key's line where it stands, or adds the key after the
    // section's last key, or adds the section at the end, or creates the file.
    // Every other byte is kept. A CR or LF in the value is written as a blank.
    void writeString(std::string_view section, std::string_view key, std::string_view value) const;
    void writeBool(std::string_view section, std::string_view key, bool value) const;

private:
    std::string path_;
};

} // namespace margrove
