#pragma once

#include <fcntl.h>
#include <linux/fs.h>
#include <string>
#include <sys/ioctl.h>
#include <unistd.h>

namespace margrove::testing {

// Sets the file attribute flags (chattr) of path to flags, FS_IMMUTABLE_FL
// or FS_APPEND_FL, or clears them with 0; false when the file system or the
// process cannot (only root may set them).
inline bool setFileFlags(const std::string& path, int flags) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    const bool done = fd >= 0 && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    if (fd >= 0)
        ::close(fd);
    return done;
}

} // namespace margrove::testing
