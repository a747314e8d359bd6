#pragma once

#include "core/discimage/byte_source.h"

#include <string>

namespace margrove::disc {

// A regular file read and written by position. Every failure raises
// DiscImageError whose text names the file and gives the system's reason.
class PositionedFile : public ByteSource {
public:
    enum class Access { Read, ReadWrite };

    // Opens the regular file at path; a folder, device or FIFO is refused, and
    // for writing a file without any write permission, as for root too.
    PositionedFile(const std::string& path, Access access);
    PositionedFile(const PositionedFile&) = delete;
    PositionedFile& operator=(const PositionedFile&) = delete;
    ~PositionedFile() override;

    const std::string& path() const { return path_; }
    std::uint64_t size() const override { return size_; }
    void readAt(std::uint64_t offset, std::span<std::uint8_t> out) const override;
    // Writes bytes at offset with one call; a short write counts as a failure.
    void writeAt(std::uint64_t offset, std::span<const std::uint8_t> bytes);
    // Waits until what was written is on the medium.
    void sync();
    // Takes an exclusive flock on the file itself, waiting as
    // margrove::lockExclusively does, and holds it until the file is closed.
    // False when another open file of it still holds it; other failures
    // raise DiscImageError.
    bool lockExclusively();

private:
    void checkOpened(Access access);
    [[noreturn]] void fail(const std::string& what, int error) const;

    std::string path_;
    int fd_ = -1;
    std::uint64_t size_ = 0;
};

} // namespace margrove::disc
