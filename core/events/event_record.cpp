#include "core/events/event_record.h"

#include "core/platform/binary_file.h"

#include <array>
#include <filesystem>
#include <system_error>

namespace margrove {

EventRecord readEventRecord(const std::string& path, int index, bool isPSP) {
    BinaryFile file = BinaryFile::openExisting(path);
    const std::size_t recordSize = eventRecordSize(isPSP);
    file.seek(static_cast<std::int64_t>(index) * static_cast<std::int64_t>(recordSize));
    std::array<std::uint8_t, EventReadBufferSize> buffer;
    file.readExact(buffer.data(), recordSize);
    file.close();
    return EventRecord(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(recordSize));
}

void readEachRecord(
    const std::string& path, std::size_t recordSize,
    const std::function<void(std::size_t index, std::span<const std::uint8_t> record)>& each) {
    BinaryFile file = BinaryFile::openExisting(path);
    const auto records = static_cast<std::size_t>(file.size()) / recordSize;
    EventRecord record(recordSize);
    for (std::size_t index = 0; index < records; ++index) {
        file.readExact(record.data(), record.size());
        each(index, record);
    }
    file.close();
}

std::optional<std::uint64_t> eventFileSize(const std::string& path) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error)
        return std::nullopt;
    return size;
}

} // namespace margrove
