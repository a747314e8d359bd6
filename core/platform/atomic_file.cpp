#include "core/platform/atomic_file.h"

#include "core/platform/exclusive_lock.h"
#include "core/platform/path_names.h"
#include "core/platform/signal_cleanup.h"

#include <array>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

namespace margrove {

namespace {

const AtomicWriteSteps realSteps;
const AtomicWriteSteps* steps = &realSteps;

constexpr std::string_view TemporaryPrefix = ".margrove-";
constexpr std::size_t TemporaryRandomPart = 6;

bool isTemporaryName(std::string_view name) {
    return name.size() == TemporaryPrefix.size() + TemporaryRandomPart &&
           name.starts_with(TemporaryPrefix);
}

// Closes a descriptor on every path.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int fd() const { return fd_; }

private:
    int fd_;
};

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

// What the new file is to be like, from the file it replaces (nothing when
// there is none, or when a link stands in its place: the link is replaced
// and says nothing of the file), or the refusal of the file in the way.
int replacedFile(const OpenFolder& folder, const std::string& name,
                 std::optional<struct stat>& found) {
    struct stat info {};
    if (::fstatat(folder.fd(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? 0 : errno;
    if (S_ISLNK(info.st_mode))
        return 0;
    if (S_ISDIR(info.st_mode))
        return EISDIR;
    if (!S_ISREG(info.st_mode))
        return NotRegularFile;
    // A read-only file stays as it is, whoever runs the program.
    if ((info.st_mode & 0222) == 0 || ::faccessat(folder.fd(), name.c_str(), W_OK, 0) != 0)
        return EACCES;
    found = info;
    return 0;
}

// Gives the open temporary file the owner and mode of like: the owner first,
// since a change of owner clears the set-user-ID and set-group-ID bits.
// Returns 0 or the errno of the mode's step; an owner the process may not
// give is reported in outcome, not refused.
int takeOwnerAndMode(int fd, const std::optional<struct stat>& like, ReplaceOutcome& outcome) {
    if (!like)
        return steps->setMode(fd, newFileMode()) == 0 ? 0 : errno;
    struct stat made {};
    if (::fstat(fd, &made) != 0)
        return errno;
    if ((made.st_uid != like->st_uid || made.st_gid != like->st_gid) &&
        steps->setOwner(fd, like->st_uid, like->st_gid) != 0) {
        if (errno != EPERM)
            return errno;
        outcome.ownerChange = OwnerChange{like->st_uid, like->st_gid, made.st_uid, made.st_gid};
    }
    return steps->setMode(fd, like->st_mode & 07777) == 0 ? 0 : errno;
}

// Writes what contents makes to the open temporary file and closes it; 0,
// WriteAbandoned or the errno of the first step that failed. After a failed
// write the rest of the contents is still made, and dropped.
int fillTemporary(int fd, const ContentsSource& contents, bool flush) {
    int error = 0;
    bool wanted = false;
    try {
        wanted = contents([&](std::string_view piece) {
            if (error == 0)
                error = writeAll(fd, piece);
        });
    } catch (...) {
        steps->close(fd);
        throw;
    }
    if (error == 0 && !wanted)
        error = WriteAbandoned;
    if (error == 0 && flush && steps->flush(fd) != 0)
        error = errno;
    if (steps->close(fd) != 0 && error == 0)
        error = errno;
    return error;
}

} // namespace

int AtomicWriteSteps::createTemporary(int folder, char* name) const {
    static constexpr std::string_view Letters =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    char* const random = name + std::strlen(name) - TemporaryRandomPart;
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::array<unsigned char, TemporaryRandomPart> bytes{};
        if (::getrandom(bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size()))
            return -1;
        for (std::size_t i = 0; i < bytes.size(); ++i)
            random[i] = Letters[bytes[i] % Letters.size()];
        const int fd =
            ::openat(folder, name, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

int AtomicWriteSteps::setOwner(int fd, uid_t user, gid_t group) const {
    return ::fchown(fd, user, group);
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

int AtomicWriteSteps::rename(int folder, const char* from, const char* to) const {
    return ::renameat(folder, from, folder, to);
}

int AtomicWriteSteps::flushFolder(int folder) const {
    return ::fsync(folder);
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

ReplaceOutcome replaceFileIn(const OpenFolder& folder, const std::string& name,
                             std::string_view bytes, const ReplaceOptions& options) {
    return replaceFileIn(folder, name, contentsOf(bytes), options);
}

ReplaceOutcome replaceFileIn(const OpenFolder& folder, const std::string& name,
                             const ContentsSource& contents, const ReplaceOptions& options) {
    ReplaceOutcome outcome;
    if (folder.error() != 0) {
        outcome.error = folder.error();
        return outcome;
    }
    std::optional<struct stat> replaced;
    if ((outcome.error = replacedFile(folder, name, replaced)) != 0)
        return outcome;
    outcome.links = replaced ? replaced->st_nlink : 1;
    if (options.refuseHardLinks && outcome.links > 1) {
        outcome.error = HasHardLinks;
        return outcome;
    }

    // A short hidden name beside the file: the rename stays in one folder,
    // and any name the file itself may have leaves room for it.
    std::string temporary = std::string(TemporaryPrefix) + std::string(TemporaryRandomPart, 'X');
    RemovalOnSignal cleanup;
    int fd = -1;
    int held = -1;
    {
        const SignalsHeld signalsHeld;
        fd = steps->createTemporary(folder.fd(), temporary.data());
        if (fd < 0) {
            outcome.error = errno;
            return outcome;
        }
        // The lock, held through a second descriptor until the rename, tells
        // other runs that this temporary file is in use.
        held = ::dup(fd);
        if (held < 0 || !tryLockExclusively(held) || !cleanup.track(folder.pathOf(temporary))) {
            outcome.error = held < 0 ? errno : ENAMETOOLONG;
            steps->close(fd);
            if (held >= 0)
                ::close(held);
            ::unlinkat(folder.fd(), temporary.c_str(), 0);
            return outcome;
        }
    }
    const Descriptor lock(held);
    const auto removeTemporary = [&] {
        ::unlinkat(folder.fd(), temporary.c_str(), 0);
        cleanup.forget();
    };
    int error = takeOwnerAndMode(fd, options.like ? options.like : replaced, outcome);
    if (error != 0) {
        steps->close(fd);
    } else {
        try {
            error = fillTemporary(fd, contents, options.flush);
        } catch (...) {
            const SignalsHeld signalsHeld;
            removeTemporary();
            throw;
        }
    }
    if (error == 0 && options.stillWanted && !options.stillWanted())
        error = WriteAbandoned;
    {
        const SignalsHeld signalsHeld;
        if (error == 0 && steps->rename(folder.fd(), temporary.c_str(), name.c_str()) != 0)
            error = errno;
        if (error != 0)
            removeTemporary();
        else
            cleanup.forget();
    }
    outcome.error = error;
    if (error != 0 || !options.flush)
        return outcome;
    // A file system that cannot flush a folder (EINVAL) has nothing more to do.
    if (steps->flushFolder(folder.fd()) != 0 && errno != EINVAL)
        outcome.error = errno;
    return outcome;
}

int replaceFileContents(const std::string& path, std::string_view bytes,
                        const ReplaceOptions& options) {
    const ResolvedPath resolved = resolvePath(path);
    const OpenFolder folder(resolved.folder);
    return replaceFileIn(folder, resolved.name, bytes, options).error;
}

int removeAbandonedTemporaries(const OpenFolder& folder) {
    int error = 0;
    int removed = 0;
    for (const std::string& name : entryNames(folder, error)) {
        if (!isTemporaryName(name))
            continue;
        const Descriptor file(
            ::openat(folder.fd(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        struct stat info {};
        if (file.fd() < 0 || ::fstat(file.fd(), &info) != 0 || !S_ISREG(info.st_mode) ||
            !tryLockExclusively(file.fd()))
            continue;
        removed += ::unlinkat(folder.fd(), name.c_str(), 0) == 0;
    }
    return removed;
}

int flushFileSystem(const OpenFolder& folder) {
    if (folder.error() != 0)
        return folder.error();
    return ::syncfs(folder.fd()) == 0 ? 0 : errno;
}

std::string writeFailureText(int error) {
    if (error == NotRegularFile)
        return "not a regular file";
    if (error == HasHardLinks)
        return "it has more than one hard link";
    return std::strerror(error);
}

} // namespace margrove
