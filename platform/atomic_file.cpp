#include "platform/atomic_file.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace margrove {

namespace {

const AtomicWriteSteps realSteps;
const AtomicWriteSteps* steps = &realSteps;

std::string folderOf(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string baseNameOf(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t written = steps->write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        // A write that makes no progress would otherwise loop for ever.
        if (written <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

mode_t newFileMode() {
    mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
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

bool replaceFileContents(const std::string& path, std::string_view bytes) {
    const std::string target = resolveLinks(path);
    struct stat info {};
    mode_t mode = newFileMode();
    if (::stat(target.c_str(), &info) == 0) {
        // A read-only file stays as it is, whoever runs the editor.
        if (!S_ISREG(info.st_mode) || (info.st_mode & 0222) == 0 ||
            ::access(target.c_str(), W_OK) != 0)
            return false;
        mode = info.st_mode & 07777;
    } else if (errno != ENOENT) {
        return false;
    }

    // A hidden name beside the file, so that the rename stays in one folder.
    std::string temporary = folderOf(target) + "/." + baseNameOf(target) + ".XXXXXX";
    int fd = steps->createTemporary(temporary.data());
    if (fd < 0)
        return false;
    bool written = steps->setMode(fd, mode) == 0 && writeAll(fd, bytes) && steps->flush(fd) == 0;
    written = steps->close(fd) == 0 && written;
    if (!written || steps->rename(temporary.c_str(), target.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

} // namespace margrove
