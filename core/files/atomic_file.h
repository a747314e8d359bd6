#pragma once

#include "core/base/scoped_override.h"
#include "core/files/file_attributes.h"
#include "core/files/file_contents.h"
#include "core/files/open_folder.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <sys/types.h>

namespace margrove {

// The file that path names after following symbolic links, so that a write
// updates the file a link points to and keeps the link.
std::string resolveLinks(const std::string& path);

// Why a write was refused when the file in the way is neither a regular file
// nor a folder (a FIFO, a device, a socket): no errno says that.
inline constexpr int NotRegularFile = -1;

// What a write that abandons itself (see ReplaceOptions and ContentsSource)
// returns.
inline constexpr int WriteAbandoned = -2;

// What a write refused for a file with more than one hard link returns (see
// ReplaceOptions): replacing one name would leave the others with the old bytes.
inline constexpr int HasHardLinks = -3;

// Why a write was refused for an immutable or append-only file (chattr +i,
// +a): the rename would fail, and even root may not replace it.
inline constexpr int ImmutableFile = -4;

// How a file may be replaced:
// - flush: flush the file and its folder (a caller that writes many files
//   flushes their file system once, see flushFileSystem);
// - stillWanted: a last check just before the new bytes take the file's
//   place; when it answers false, nothing is replaced and the result is
//   WriteAbandoned;
// - refuseHardLinks: a file with more than one link is left as it is, and the
//   result is HasHardLinks;
// - metadataFrom: the name, in the same folder, of the file whose owner,
//   group, mode, ACL and extended attributes the new file gets, when they are
//   to be another file's (a backup gets its original's); else the replaced
//   file's own, or the usual mode for the process's umask for a new file.
struct ReplaceOptions {
    bool flush = true;
    std::function<bool()> stillWanted;
    bool refuseHardLinks = false;
    std::optional<std::string> metadataFrom;
};

// An owner that the new file could not keep, as user and group ids.
struct OwnerChange {
    uid_t fromUser;
    gid_t fromGroup;
    uid_t toUser;
    gid_t toGroup;
};

// What replacing a file did: error is 0 when done, else the errno of the step
// that failed or one of the refusals above; links is the replaced file's link
// count (1 for a new file); ownerChange is set when the file was replaced but
// could not keep its owner or group (the process may not give them), and
// attributesNotKept names the ACL and extended attributes it could not keep.
struct ReplaceOutcome {
    int error = 0;
    nlink_t links = 1;
    std::optional<OwnerChange> ownerChange;
    AttributesNotKept attributesNotKept;
};

// What replaceFileIn would refuse, with the same error and links, for the
// file name in folder if it ran now, found before anything is written, so
// that a command writing several files can refuse before the first: a file
// without write permission (EACCES, for root too when no write bit is set), an
// immutable or append-only one (ImmutableFile), a folder (EISDIR), anything
// else that is not a regular file (NotRegularFile), a file with other links
// (HasHardLinks, with refuseHardLinks). error 0 when none of these holds.
[[nodiscard]] ReplaceOutcome replacementRefusal(const OpenFolder& folder, const std::string& name,
                                                bool refuseHardLinks);

// Replaces the file name in folder as one step: the bytes go to a temporary
// file ".margrove-XXXXXX" in the same folder, flocked while it exists, which
// is flushed to disk and then renamed over the name; the folder is flushed
// last so that the rename survives a power cut. Nothing is followed: a
// symbolic link in the way is replaced, never written through. The file
// keeps its owner, group and mode, then its ACL and extended attributes, as
// GNU cp --preserve=all keeps them (see ReplaceOptions), given once its bytes
// are written. What replacementRefusal finds is refused first. SIGINT, SIGTERM and
// SIGHUP during the write remove the temporary file before they take effect.
// On any failure no temporary file is left and the file is as it was, except
// when only the folder's flush failed (the new bytes are in place but may not
// survive a power cut).
[[nodiscard]] ReplaceOutcome replaceFileIn(const OpenFolder& folder, const std::string& name,
                                           std::string_view bytes,
                                           const ReplaceOptions& options = {});

// Replaces the file as above with the bytes that contents makes, written to
// the temporary file as they come; WriteAbandoned when contents answers false.
[[nodiscard]] ReplaceOutcome replaceFileIn(const OpenFolder& folder, const std::string& name,
                                           const ContentsSource& contents,
                                           const ReplaceOptions& options = {});

// Replaces the file at path as replaceFileIn does, in the folder of the file
// its symbolic links lead to, resolved once, so that a link is kept and the
// file it points to is written. Returns the outcome's error.
[[nodiscard]] int replaceFileContents(const std::string& path, std::string_view bytes,
                                      const ReplaceOptions& options = {});

// Removes the temporary files of writes that ended without cleaning up (a
// killed process): those in folder that nobody holds locked now. Returns how
// many it removed.
int removeAbandonedTemporaries(const OpenFolder& folder);

// Flushes the whole file system that holds folder to disk (syncfs): one call
// makes every file written there durable. 0 or the errno.
[[nodiscard]] int flushFileSystem(const OpenFolder& folder);

// The words for a failure of replaceFileContents: the system's text for an
// errno ("No such file or directory"), "not a regular file" for NotRegularFile,
// "it has more than one hard link" for HasHardLinks, "it is immutable or
// append-only" for ImmutableFile.
std::string writeFailureText(int error);

// The system calls of replaceFileIn, one per step, each returning what the
// call returns and setting errno as it does. The defaults are the real calls;
// tests override a step to make it fail or hold it.
class AtomicWriteSteps {
public:
    virtual ~AtomicWriteSteps() = default;

    // Creates the file name in folder, whose last six characters ("XXXXXX")
    // it replaces, as mkstemp does; the open descriptor or -1.
    virtual int createTemporary(int folder, char* name) const;
    virtual int setOwner(int fd, uid_t user, gid_t group) const; // fchown
    virtual int setMode(int fd, mode_t mode) const;              // fchmod
    virtual ssize_t write(int fd, const void* bytes, size_t count) const;
    virtual int flush(int fd) const; // fsync
    virtual int close(int fd) const;
    virtual int rename(int folder, const char* from, const char* to) const; // renameat
    virtual int flushFolder(int folder) const;                              // fsync
};

// Makes replaceFileIn use steps (not owned) while it lives, for tests.
class AtomicWriteStepsOverride : public ScopedOverride<const AtomicWriteSteps*> {
public:
    explicit AtomicWriteStepsOverride(const AtomicWriteSteps& steps);
};

} // namespace margrove
