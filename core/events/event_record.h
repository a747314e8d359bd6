#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace margrove {

// Event files hold their records back to back from byte 0, without a header;
// the record size depends on the target platform.
inline constexpr std::size_t PsxEventRecordSize = 0x2000;
inline constexpr std::size_t PspEventRecordSize = 0x2800;
// Large enough for either record size.
inline constexpr std::size_t EventReadBufferSize = 16384;

constexpr std::size_t eventRecordSize(bool isPSP) {
    return isPSP ? PspEventRecordSize : PsxEventRecordSize;
}

// The bytes of one event, exactly eventRecordSize() of them.
using EventRecord = std::vector<std::uint8_t>;

// A record as a double-click read it: the event, the file and the platform
// it was read for, the file's size when it could be found out, and its bytes,
// or the error's text when the read failed.
struct EventRecordRead {
    int event = 0;
    std::string path;
    bool isPSP = false;
    EventRecord bytes;
    std::string failure;
    std::optional<std::uint64_t> fileSize;
};

// Reads event index's record from the file at path: open read-only, move to
// index × record size, read the whole record, close. The first step that
// fails raises InOutError; the file is closed on every path. A negative index
// fails at the move, a record that does not lie wholly inside the file at the
// read.
EventRecord readEventRecord(const std::string& path, int index, bool isPSP);

// Reads each whole record of the file at path in turn, one read each, and
// hands it to each with its index; the bytes after the last whole record are
// not read. The first step that fails raises InOutError, as readEventRecord's
// do, and the file is closed on every path.
void readEachRecord(
    const std::string& path, std::size_t recordSize,
    const std::function<void(std::size_t index, std::span<const std::uint8_t> record)>& each);

// The size in bytes of the file at path; nothing when it cannot be found out
// (no such file, no access, not a regular file).
std::optional<std::uint64_t> eventFileSize(const std::string& path);

} // namespace margrove
