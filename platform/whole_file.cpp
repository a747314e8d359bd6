#include "platform/whole_file.h"

#include "platform/atomic_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace margrove {

namespace {

// Closes the file on every path.
class OpenFile {
public:
    explicit OpenFile(int fd) : fd_(fd) {}
    ~OpenFile() { ::close(fd_); }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    int fd() const { return fd_; }

private:
    int fd_;
};

WholeFile failed(int error) {
    WholeFile file;
    file.error = error;
    return file;
}

} // namespace

WholeFile readWholeFile(const std::string& path, std::size_t maxBytes) {
    // O_NONBLOCK keeps the open itself from waiting on a FIFO.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return failed(errno);
    const OpenFile open(fd);
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return failed(errno);
    if (S_ISDIR(info.st_mode))
        return failed(EISDIR);
    if (!S_ISREG(info.st_mode))
        return failed(NotRegularFile);
    WholeFile file;
    file.size = static_cast<std::uint64_t>(info.st_size);
    file.device = info.st_dev;
    file.inode = info.st_ino;
    if (file.size > maxBytes) {
        file.error = EFBIG;
        return file;
    }
    file.bytes.resize(static_cast<std::size_t>(file.size));
    std::size_t done = 0;
    while (done < file.bytes.size()) {
        const ssize_t got = ::read(fd, file.bytes.data() + done, file.bytes.size() - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return failed(errno);
        if (got == 0)
            break; // the file shrank while it was read
        done += static_cast<std::size_t>(got);
    }
    file.bytes.resize(done);
    return file;
}

} // namespace margrove
