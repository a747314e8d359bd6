#include "core/files/atomic_file.h"

#include "core/base/path_names.h"
#include "core/files/exclusive_lock.h"
#include "core/files/signal_cleanup.h"

#include <array>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/random.h>
#include <unistd.h>
#include <utility>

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
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Descriptor& operator=(Descriptor&& other) noexcept {
        std::swap(fd_, other.fd_);
        return *this;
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

// A regular file whose owner, mode and attributes a new file takes: its
// status, and a descriptor to read its attributes through (none when the
// process may not read it).
struct Original {
    struct stat status {};
    Descriptor file;
};

bool isImmutableOrAppendOnly(int fd) {
    int flags = 0;
    return fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 &&
           (flags & (FS_IMMUTABLE_FL | FS_APPEND_FL)) != 0;
}

// The file in name's place, when it is one the new file may take the place
// of (nothing when there is none, or when a link stands in its place: the
// link is replaced and says nothing of the file), or the refusal of the file
// in the way, as replacementRefusal words it.
ReplaceOutcome replacedFile(const OpenFolder& folder, const std::string& name, bool refuseHardLinks,
                            std::optional<Original>& found) {
    ReplaceOutcome outcome;
    if ((outcome.error = folder.error()) != 0)
        return outcome;
    struct stat info {};
    if (::fstatat(folder.fd(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
        outcome.error = errno == ENOENT ? 0 : errno;
        return outcome;
    }
    if (S_ISLNK(info.st_mode))
        return outcome;
    if (S_ISDIR(info.st_mode) || !S_ISREG(info.st_mode)) {
        outcome.error = S_ISDIR(info.st_mode) ? EISDIR : NotRegularFile;
        return outcome;
    }
    Descriptor file(
        ::openat(folder.fd(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    outcome.links = info.st_nlink;
    // A read-only file stays as it is, whoever runs the program.
    if ((info.st_mode & 0222) == 0)
        outcome.error = EACCES;
    else if (isImmutableOrAppendOnly(file.fd()))
        outcome.error = ImmutableFile;
    else if (::faccessat(folder.fd(), name.c_str(), W_OK, 0) != 0)
        outcome.error = errno;
    else if (refuseHardLinks && info.st_nlink > 1)
        outcome.error = HasHardLinks;
    else
        found = Original{info, std::move(file)};
    return outcome;
}

// The file named name in folder as the original of another file's metadata.
int originalIn(const OpenFolder& folder, const std::string& name, std::optional<Original>& found) {
    Original original;
    original.file = Descriptor(
        ::openat(folder.fd(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (original.file.fd() < 0 || ::fstat(original.file.fd(), &original.status) != 0)
        return errno;
    found = std::move(original);
    return 0;
}

// Gives the open temporary file what its original has: the owner first, since
// a change of owner clears the set-user-ID and set-group-ID bits, then the
// mode, then the ACL and the extended attributes. Returns 0 or the errno of
// the mode's step; an owner or attributes that the process may not give are
// reported in outcome, not refused.
int takeMetadata(int fd, const std::optional<Original>& original, ReplaceOutcome& outcome) {
    if (!original)
        return steps->setMode(fd, newFileMode()) == 0 ? 0 : errno;
    const struct stat& like = original->status;
    struct stat made {};
    if (::fstat(fd, &made) != 0)
        return errno;
    if ((made.st_uid != like.st_uid || made.st_gid != like.st_gid) &&
        steps->setOwner(fd, like.st_uid, like.st_gid) != 0) {
        if (errno != EPERM)
            return errno;
        outcome.ownerChange = OwnerChange{like.st_uid, like.st_gid, made.st_uid, made.st_gid};
    }
    if (steps->setMode(fd, like.st_mode & 07777) != 0)
        return errno;
    if (original->file.fd() >= 0)
        outcome.attributesNotKept = copyAttributes(original->file.fd(), fd);
    else
        outcome.attributesNotKept = {{"ACL and extended attributes"}, EACCES};
    return 0;
}

// Writes what contents makes to the open temporary file; 0, WriteAbandoned
// or the errno of the write that failed. After a failed write the rest of
// the contents is still made, and dropped.
int fillTemporary(int fd, const ContentsSource& contents) {
    int error = 0;
    const bool wanted = contents([&](std::string_view piece) {
        if (error == 0)
            error = writeAll(fd, piece);
    });
    return error == 0 && !wanted ? WriteAbandoned : error;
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

ReplaceOutcome replacementRefusal(const OpenFolder& folder, const std::string& name,
                                  bool refuseHardLinks) {
    std::optional<Original> replaced;
    return replacedFile(folder, name, refuseHardLinks, replaced);
}

ReplaceOutcome replaceFileIn(const OpenFolder& folder, const std::string& name,
                             const ContentsSource& contents, const ReplaceOptions& options) {
    std::optional<Original> replaced;
    ReplaceOutcome outcome = replacedFile(folder, name, options.refuseHardLinks, replaced);
    if (outcome.error != 0)
        return outcome;
    if (options.metadataFrom) {
        replaced.reset();
        if ((outcome.error = originalIn(folder, *options.metadataFrom, replaced)) != 0)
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
    int error = 0;
    try {
        error = fillTemporary(fd, contents);
    } catch (...) {
        const SignalsHeld signalsHeld;
        steps->close(fd);
        removeTemporary();
        throw;
    }
    // The metadata goes on once the bytes are written: a write would clear
    // the set-user-ID bits and file capabilities again.
    if (error == 0)
        error = takeMetadata(fd, replaced, outcome);
    if (error == 0 && options.flush && steps->flush(fd) != 0)
        error = errno;
    if (steps->close(fd) != 0 && error == 0)
        error = errno;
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
    if (error == ImmutableFile)
        return "it is immutable or append-only";
    return std::strerror(error);
}

} // namespace margrove
