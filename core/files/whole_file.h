#pragma once

#include "core/files/open_folder.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>

namespace margrove {

// What reading a whole file found. error is 0 when bytes hold the whole file;
// otherwise it is the errno of the step that failed (ENOENT for a missing
// file, EISDIR for a folder), NotRegularFile for a FIFO, device or socket, or
// EFBIG for a file larger than the limit, whose size is then in size.
// device and inode are the file's, read through the descriptor that read it,
// so that no second look-up of the name is needed to know which file it was.
struct WholeFile {
    int error = 0;
    std::string bytes;
    std::uint64_t size = 0;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
};

// Reads the regular file at path in full, at most maxBytes of it. Anything
// else is refused before a byte is read, so that nothing waits on a FIFO or
// a device.
WholeFile readWholeFile(const std::string& path,
                        std::size_t maxBytes = std::numeric_limits<std::size_t>::max());

// Reads the file name in folder as readWholeFile does, without following a
// symbolic link in its place (ELOOP).
WholeFile readWholeFileIn(const OpenFolder& folder, const std::string& name,
                          std::size_t maxBytes = std::numeric_limits<std::size_t>::max());

} // namespace margrove
