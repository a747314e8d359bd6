#pragma once

#include "core/files/open_folder.h"

#include <cstdint>
#include <optional>
#include <string>

namespace margrove {

// What tells that a file has changed between two looks at it: the file it is
// (device and inode), its size and its modification time in nanoseconds.
struct FileStamp {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedNanoseconds = 0;

    bool operator==(const FileStamp&) const = default;
};

// The stamp of the file name in folder, or of a symbolic link in its place;
// nothing when there is nothing to look at.
std::optional<FileStamp> fileStampIn(const OpenFolder& folder, const std::string& name);

} // namespace margrove
