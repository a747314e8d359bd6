#pragma once

#include <span>
#include <string>

namespace margrove {

// Tells cheaply whether some files and folders may have changed, so that a
// caller compares their sizes and times only then: one system call when
// nothing happened, where a status call a file would cost one each. Built on
// inotify: a folder's entries (created, removed, renamed, written, touched)
// and the folder itself are watched, a file's contents and times through any
// symbolic link. A change on a network file system made by another machine
// is not seen.
class ChangeWatch {
public:
    // Watches each of paths; those after the first may be missing (a folder
    // watched among them sees them come). When the first cannot be watched,
    // or the watch cannot be set up, every ask says "may have changed".
    explicit ChangeWatch(std::span<const std::string> paths);
    ~ChangeWatch();
    ChangeWatch(const ChangeWatch&) = delete;
    ChangeWatch& operator=(const ChangeWatch&) = delete;

    // Whether anything watched may have changed since the watch began or
    // since the last ask that said so.
    bool mayHaveChanged();

private:
    int fd_ = -1;
};

} // namespace margrove
