#include "core/platform/ini_file.h"

#include "core/files/atomic_file.h"
#include "core/files/whole_file.h"
#include "core/platform/ini_text.h"

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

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

// Closes the file on every path.
struct ClosedAtEnd {
    int fd;
    ~ClosedAtEnd() { ::close(fd); }
};

// The value of key in section, the file read only up to the line that
// decides it; nothing for a file that is absent or cannot be read, as
// readSettingsText reads it.
std::optional<std::string> searchedValue(const std::string& path, std::string_view section,
                                         std::string_view key) {
    // O_NONBLOCK keeps the open itself from waiting on a FIFO.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return std::nullopt;
    const ClosedAtEnd closed{fd};
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    IniKeySearch search(section, key);
    std::string piece(64 * 1024, '\0');
    for (;;) {
        const ssize_t got = ::read(fd, piece.data(), piece.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return std::nullopt;
        if (got == 0)
            break;
        if (!search.feed(std::string_view(piece).substr(0, static_cast<std::size_t>(got))))
            return search.value();
    }
    search.finish();
    return search.value();
}

} // namespace

IniWriteError::IniWriteError(const std::string& path)
    : std::runtime_error("Unable to write to " + path) {}

namespace {

std::string cutValue(std::optional<std::string> found, std::string_view defaultValue) {
    std::string value = std::move(found).value_or(std::string(defaultValue));
    if (value.size() > IniValues::MaxValueBytes)
        value.resize(IniValues::MaxValueBytes);
    return value;
}

bool booleanOf(const std::string& value, bool defaultValue) {
    // Read as the string it is, cut and all; no integer there gives the default.
    std::optional<long long> number = parseProfileInteger(value);
    return number ? *number != 0 : defaultValue;
}

} // namespace

std::string IniValues::readString(std::string_view section, std::string_view key,
                                  std::string_view defaultValue) const {
    return cutValue(findIniValue(text_, section, key), defaultValue);
}

bool IniValues::readBool(std::string_view section, std::string_view key, bool defaultValue) const {
    return booleanOf(readString(section, key, ""), defaultValue);
}

IniValues IniFile::readAll() const {
    return IniValues(readSettingsText(path_).value_or(std::string()));
}

std::string IniFile::readString(std::string_view section, std::string_view key,
                                std::string_view defaultValue) const {
    return cutValue(searchedValue(path_, section, key), defaultValue);
}

bool IniFile::readBool(std::string_view section, std::string_view key, bool defaultValue) const {
    return booleanOf(readString(section, key, ""), defaultValue);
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
