/*
 * Reduces a name's status to four numbers that can be compared with an earlier look at it.
 */
#include "core/files/file_stamp.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace margrove {

namespace {

FileStamp stampOf(const struct stat& status) {
    // Seconds are widened before the multiplication: 5 s and 250 ns become 5000000250.
    return FileStamp{
        static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino),
        static_cast<std::int64_t>(status.st_size),
        static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec};
}

} // namespace

std::optional<FileStamp> fileStampIn(const OpenFolder& folder, const std::string& name) {
    struct stat status {};
    if (::fstatat(folder.fd(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        return std::nullopt;
    return stampOf(status);
}

} // namespace margrove
