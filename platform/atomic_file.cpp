#include "platform/atomic_file.h"

#include "platform/path_names.h"
#include "platform/signal_cleanup.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace margrove {

namespace {

const AtomicWriteSteps realSteps;
const AtomicWriteSteps* steps = &realSteps;

// 0 when every byte is written, else the errno of the write that failed.
int writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t written = steps->write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return errno;
        // A write that makes no progress would otherwise loop for ever.
        if (written == 0)
            return EIO;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

mode_t newFileMode() {
    mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// The mode the new bytes get, or the refusal of the file in the way.
int modeFor(const std::string& target, mode_t& mode) {
    struct stat info {};
    mode = newFileMode();
    if (::stat(target.c_str(), &info) != 0)
        return errno == ENOENT ? 0 : errno;
    if (S_ISDIR(info.st_mode))
        return EISDIR;
    if (!S_ISREG(info.st_mode))
        return NotRegularFile;
    // A read-only file stays as it is, whoever runs the program.
    if ((info.st_mode & 0222) == 0 || ::access(target.c_str(), W_OK) != 0)
        return EACCES;
    mode = info.st_mode & 07777;
    return 0;
}

// Writes bytes to the open temporary file and closes it; 0 or the errno of
// the first step that failed.
int fillTemporary(int fd, mode_t mode, std::string_view bytes, bool flush) {
    int error = steps->setMode(fd, mode) == 0 ? 0 : errno;
    if (error == 0)
        error = writeAll(fd, bytes);
    if (error == 0 && flush && steps->flush(fd) != 0)
        error = errno;
    if (steps->close(fd) != 0 && error == 0)
        error = errno;
    return error;
}

} // namespace

int AtomicWriteSteps::createTemporary(char* pattern) const {
    return ::mkstemp(pattern);
}

int AtomicWriteSteps::setMode(int fd, mode_t mode) const {
    return ::fchmod(fd, mode);
}

ssize_t AtomicWriteSteps::write(int fd, const void* bytes, size_t count) const {
    return ::write(fd, bytes, count);
}

int AtomicWriteSteps::flush(int fd) const {
    return ::fsync(fd);
}

int AtomicWriteSteps::close(int fd) const {
    return ::close(fd);
}

int AtomicWriteSteps::rename(const char* from, const char* to) const {
    return ::rename(from, to);
}

int AtomicWriteSteps::flushFolder(const char* folder) const {
    const int fd = ::open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    const int result = ::fsync(fd);
    const int error = errno;
    ::close(fd);
    errno = error;
    return result;
}

AtomicWriteStepsOverride::AtomicWriteStepsOverride(const AtomicWriteSteps& replacement)
    : ScopedOverride(steps, &replacement) {}

std::string resolveLinks(const std::string& path) {
    std::string current = path;
    for (int hops = 0; hops < 40; ++hops) {
        char target[PATH_MAX];
        ssize_t length = ::readlink(current.c_str(), target, sizeof target - 1);
        if (length < 0)
            return current;
        std::string next(target, static_cast<std::size_t>(length));
        current = next.front() == '/' ? next : folderOf(current) + "/" + next;
    }
    return current;
}

int replaceFileContents(const std::string& path, std::string_view bytes) {
    return replaceFileContents(path, bytes, ReplaceOptions{});
}

int replaceFileContents(const std::string& path, std::string_view bytes,
                        const ReplaceOptions& options) {
    const std::string target = resolveLinks(path);
    mode_t mode = 0;
    if (const int refusal = modeFor(target, mode))
        return refusal;

    // A short hidden name beside the file: the rename stays in one folder,
    // and any name the file itself may have leaves room for it.
    const std::string folder = folderOf(target);
    std::string temporary = folder + "/.margrove-XXXXXX";
    RemovalOnSignal cleanup;
    int fd = -1;
    {
        const SignalsHeld held;
        fd = steps->createTemporary(temporary.data());
        if (fd < 0)
            return errno;
        if (!cleanup.track(temporary)) {
            steps->close(fd);
            ::unlink(temporary.c_str());
            return ENAMETOOLONG;
        }
    }
    int error = fillTemporary(fd, mode, bytes, options.flush);
    if (error == 0 && options.stillWanted && !options.stillWanted())
        error = WriteAbandoned;
    {
        const SignalsHeld held;
        if (error == 0 && steps->rename(temporary.c_str(), target.c_str()) != 0)
            error = errno;
        if (error != 0)
            ::unlink(temporary.c_str());
        cleanup.forget();
    }
    if (error != 0 || !options.flush)
        return error;
    // A file system that cannot flush a folder (EINVAL) has nothing more to do.
    if (steps->flushFolder(folder.c_str()) != 0 && errno != EINVAL)
        return errno;
    return 0;
}

int flushFileSystem(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    const int error = ::syncfs(fd) == 0 ? 0 : errno;
    ::close(fd);
    return error;
}

std::string writeFailureText(int error) {
    return error == NotRegularFile ? "not a regular file" : std::strerror(error);
}

} // namespace margrove
