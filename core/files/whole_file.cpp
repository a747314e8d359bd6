/*
 * Reads a regular file into memory through one descriptor, whether it is named by path or inside
 * an open folder. Both ways end in readOpened, which checks kind and size by fstat before the
 * first read. Failures come back in the result's error field and not as exceptions.
 */
#include "core/files/whole_file.h"

#include "core/files/atomic_file.h"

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
    // Needs no test for -1, since readOpened returns before making one for a failed open.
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

// O_NONBLOCK keeps the open itself from waiting on a FIFO.
constexpr int ReadFlags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;

WholeFile readOpened(int fd, std::size_t maxBytes) {
    if (fd < 0)
        return failed(errno);
    const OpenFile open(fd);
    struct stat info {};
    // On failure errno is copied into the result before the destructor closes the file and could
    // change it.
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
    // The size from fstat bounds the read, so bytes appended meanwhile are not taken in.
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
    // Cuts off the unread tail if the file shrank: of 100 bytes expected and 60 read, 60 stay,
    // while size still says 100.
    file.bytes.resize(done);
    return file;
}

} // namespace

WholeFile readWholeFile(const std::string& path, std::size_t maxBytes) {
    return readOpened(::open(path.c_str(), ReadFlags), maxBytes);
}

WholeFile readWholeFileIn(const OpenFolder& folder, const std::string& name, std::size_t maxBytes) {
    // Reports why the folder failed to open, which an openat on its descriptor of -1 would hide.
    if (folder.error() != 0)
        return failed(folder.error());
    return readOpened(::openat(folder.fd(), name.c_str(), ReadFlags | O_NOFOLLOW), maxBytes);
}

} // namespace margrove
