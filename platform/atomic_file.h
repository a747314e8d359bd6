#pragma once

#include "platform/scoped_override.h"

#include <string>
#include <string_view>
#include <sys/types.h>

namespace margrove {

// The file that path names after following symbolic links, so that a write
// updates the file a link points to and keeps the link.
std::string resolveLinks(const std::string& path);

// Replaces the file's contents as one step: the bytes go to a temporary file
// in the same folder, which then takes the file's place. The file keeps its
// mode; a new file gets the usual mode for the process's umask. A file with no
// write permission is refused. On failure (false) the file is as it was and
// no temporary file is left.
bool replaceFileContents(const std::string& path, std::string_view bytes);

// The system calls of replaceFileContents, one per step, each returning what
// the call returns and setting errno as it does. The defaults are the real
// calls; tests override a step to make it fail.
class AtomicWriteSteps {
public:
    virtual ~AtomicWriteSteps() = default;

    virtual int createTemporary(char* pattern) const; // mkstemp
    virtual int setMode(int fd, mode_t mode) const;   // fchmod
    virtual ssize_t write(int fd, const void* bytes, size_t count) const;
    virtual int flush(int fd) const; // fsync
    virtual int close(int fd) const;
    virtual int rename(const char* from, const char* to) const;
};

// Makes replaceFileContents use steps (not owned) while it lives, for tests.
class AtomicWriteStepsOverride : public ScopedOverride<const AtomicWriteSteps*> {
public:
    explicit AtomicWriteStepsOverride(const AtomicWriteSteps& steps);
};

} // namespace margrove
