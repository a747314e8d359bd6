/*
 * Opens an image as a regular file and moves bytes at absolute offsets, so that no call depends on
 * a file position left by another. The constructor opens the descriptor and has checkOpened vet it
 * and record the size; the reads, writes, lock and sync then all work on that one descriptor until
 * the destructor closes it. System call failures go through fail, which turns an errno value into
 * a DiscImageError.
 */
#include "core/discimage/positioned_file.h"

#include "core/discimage/image_error.h"
#include "core/files/exclusive_lock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace margrove::disc {

PositionedFile::PositionedFile(const std::string& path, Access access) : path_(path) {
    // O_NONBLOCK keeps a FIFO from blocking the open; it is refused below.
    const int mode = access == Access::Read ? O_RDONLY : O_RDWR;
    fd_ = ::open(path.c_str(), mode | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd_ < 0)
        fail(access == Access::Read ? "cannot open" : "cannot open for writing", errno);
    // The destructor does not run for an object whose constructor throws, so the descriptor has to
    // be closed here.
    try {
        checkOpened(access);
    } catch (const DiscImageError&) {
        ::close(fd_);
        throw;
    }
}

void PositionedFile::checkOpened(Access access) {
    struct stat info {};
    // Asking the descriptor, not the path, checks the very file that was opened, even if the path
    // has since come to name another.
    if (::fstat(fd_, &info) != 0)
        fail("cannot read the size", errno);
    if (!S_ISREG(info.st_mode))
        throw DiscImageError(path_ + ": not a regular file");
    // A read-only image stays as it is, whoever runs the program: root's
    // open succeeds where the mode says no.
    if (access == Access::ReadWrite && (info.st_mode & 0222) == 0)
        fail("cannot open for writing", EACCES);
    ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
    // The size is taken once: later writes do not change what size() gives.
    size_ = static_cast<std::uint64_t>(info.st_size);
}

PositionedFile::~PositionedFile() {
    if (fd_ >= 0)
        ::close(fd_);
}

void PositionedFile::fail(const std::string& what, int error) const {
    throw DiscImageError(path_ + ": " + what + ": " + std::strerror(error));
}

void PositionedFile::readAt(std::uint64_t offset, std::span<std::uint8_t> out) const {
    std::size_t done = 0;
    // pread may return less than was asked. Of 2352 bytes wanted at 37632, a first read of 1000
    // leaves 1352 to be read at 38632.
    while (done < out.size()) {
        const ssize_t got =
            ::pread(fd_, out.data() + done, out.size() - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            fail("cannot read at byte " + std::to_string(offset + done), errno);
        if (got == 0)
            throw DiscImageError(path_ + ": the file ends before byte " +
                                 std::to_string(offset + out.size()));
        done += static_cast<std::size_t>(got);
    }
}

void PositionedFile::writeAt(std::uint64_t offset, std::span<const std::uint8_t> bytes) {
    // One call writes the whole; the rest of a short write is tried again
    // only to learn the system's reason for it.
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::pwrite(fd_, bytes.data() + done, bytes.size() - done,
                                         static_cast<off_t>(offset + done));
        if (written < 0 && errno == EINTR)
            continue;
        // A pwrite that returns 0 sets no errno, so ENOSPC stands in as the reason.
        if (written <= 0)
            fail("cannot write at byte " + std::to_string(offset + done),
                 written == 0 ? ENOSPC : errno);
        done += static_cast<std::size_t>(written);
    }
}

bool PositionedFile::lockExclusively() {
    if (margrove::lockExclusively(fd_))
        return true;
    if (errno != EWOULDBLOCK)
        fail("cannot lock", errno);
    return false;
}

void PositionedFile::sync() {
    if (::fsync(fd_) != 0)
        fail("cannot sync", errno);
}

} // namespace margrove::disc
