#include "core/platform/binary_file.h"

#include "core/platform/io_error.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace margrove {

BinaryFile BinaryFile::openExisting(const std::string& path) {
    if (path.empty())
        throw InOutError(InOutError::InvalidName);
    // O_NONBLOCK keeps a FIFO from blocking the open; reads below wait as usual.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        const int code = inOutErrorCodeFromErrno(errno);
        throw InOutError(code, path);
    }
    // Only regular files hold records; a directory, FIFO or device is refused
    // rather than read, so nothing can block or hang the editor.
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        throw InOutError(InOutError::AccessDenied, path);
    }
    int flags = ::fcntl(fd, F_GETFL);
    ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return BinaryFile(fd, path);
}

BinaryFile::BinaryFile(BinaryFile&& other) noexcept
    : fd_(other.fd_), path_(std::move(other.path_)) {
    other.fd_ = -1;
}

void BinaryFile::raiseFromErrno() const {
    // Taken before the path is copied, which may touch errno.
    const int code = inOutErrorCodeFromErrno(errno);
    throw InOutError(code, path_);
}

BinaryFile::~BinaryFile() {
    if (fd_ >= 0)
        ::close(fd_);
}

std::int64_t BinaryFile::size() const {
    struct stat info {};
    if (::fstat(fd_, &info) != 0)
        raiseFromErrno();
    return info.st_size;
}

void BinaryFile::seek(std::int64_t position) {
    if (position < 0)
        throw InOutError(InOutError::NegativeSeek, path_);
    if (::lseek(fd_, position, SEEK_SET) < 0) {
        // A position past the largest file the file system can hold lies
        // beyond this file's end too.
        if (errno == EINVAL)
            throw InOutError(InOutError::ReadBeyondEnd, path_);
        raiseFromErrno();
    }
}

void BinaryFile::readExact(void* buffer, std::size_t count) {
    auto* out = static_cast<unsigned char*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        ssize_t got = ::read(fd_, out + done, count - done);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            raiseFromErrno();
        }
        if (got == 0)
            throw InOutError(InOutError::ReadBeyondEnd, path_);
        done += static_cast<std::size_t>(got);
    }
}

void BinaryFile::close() {
    int fd = fd_;
    fd_ = -1;
    // An interrupted close has still released the file.
    if (::close(fd) != 0 && errno != EINTR)
        raiseFromErrno();
}

} // namespace margrove
