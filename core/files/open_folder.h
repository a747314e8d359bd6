#pragma once

#include <string>
#include <vector>

namespace margrove {

// A folder held open, so that the files in it are read, written and renamed
// through one descriptor (openat, renameat): however its path or the links on
// the way are changed meanwhile, the work stays in the folder first opened.
class OpenFolder {
public:
    // Opens the folder at path; error() then tells the errno when it failed.
    explicit OpenFolder(std::string path);
    // Opens the folder name inside parent, never through a symbolic link
    // (ELOOP); path names it in messages.
    OpenFolder(const OpenFolder& parent, const std::string& name, std::string path);
    ~OpenFolder();
    OpenFolder(OpenFolder&& other) noexcept;
    OpenFolder& operator=(OpenFolder&&) = delete;
    OpenFolder(const OpenFolder&) = delete;
    OpenFolder& operator=(const OpenFolder&) = delete;

    int fd() const { return fd_; }
    int error() const { return error_; }
    // The path it was opened by, for messages.
    const std::string& path() const { return path_; }
    // "PATH/name", for messages and for what must go by name.
    std::string pathOf(const std::string& name) const;

private:
    std::string path_;
    int fd_ = -1;
    int error_ = 0;
};

// The names of the folder's entries, but "." and "..", in the order the
// file system gives them; error is set to the errno when it cannot be read.
std::vector<std::string> entryNames(const OpenFolder& folder, int& error);

// Where a path leads once its symbolic links are followed, all at one time:
// the folder that holds the file and the file's name there.
struct ResolvedPath {
    std::string folder;
    std::string name;
};
ResolvedPath resolvePath(const std::string& path);

} // namespace margrove
