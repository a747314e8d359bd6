/*
 * Opens folders as descriptors, lists them and splits a resolved path into folder and name. A
 * failed open leaves the descriptor at -1 and keeps its errno in the object, so callers must ask
 * error() before they use fd().
 */
#include "core/files/open_folder.h"

#include "core/base/path_names.h"
#include "core/files/atomic_file.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace margrove {

OpenFolder::OpenFolder(std::string path) : path_(std::move(path)) {
    fd_ = ::open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0)
        error_ = errno;
}

OpenFolder::OpenFolder(const OpenFolder& parent, const std::string& name, std::string path)
    : path_(std::move(path)) {
    fd_ = ::openat(parent.fd(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd_ < 0)
        error_ = errno;
}

OpenFolder::~OpenFolder() {
    if (fd_ >= 0)
        ::close(fd_);
}

// The source is left with -1, so its destructor closes nothing and the descriptor has one owner.
OpenFolder::OpenFolder(OpenFolder&& other) noexcept
    : path_(std::move(other.path_)), fd_(std::exchange(other.fd_, -1)), error_(other.error_) {}

std::string OpenFolder::pathOf(const std::string& name) const {
    // The root already ends in a slash: "/" and "a" give "/a", while "/tmp" and "a" give "/tmp/a".
    return path_ == "/" ? "/" + name : path_ + "/" + name;
}

std::vector<std::string> entryNames(const OpenFolder& folder, int& error) {
    std::vector<std::string> names;
    // The listing reads through a descriptor of its own, which closedir closes.
    const int listing = ::openat(folder.fd(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* entries = listing < 0 ? nullptr : ::fdopendir(listing);
    if (!entries) {
        // Taken before close, which may change errno.
        error = errno;
        if (listing >= 0)
            ::close(listing);
        return names;
    }
    error = 0;
    // readdir returns null both at the end and on failure, and only errno tells them apart, so it
    // is cleared before each call. After a failure the names read so far are still returned.
    errno = 0;
    while (const dirent* entry = ::readdir(entries)) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..")
            names.emplace_back(name);
        errno = 0;
    }
    error = errno;
    ::closedir(entries);
    return names;
}

ResolvedPath resolvePath(const std::string& path) {
    const std::string target = resolveLinks(path);
    return ResolvedPath{folderOf(target), std::string(baseName(target))};
}

} // namespace margrove
