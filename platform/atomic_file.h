#pragma once

#include <string>
#include <string_view>

namespace margrove {

// The file that path names after following symbolic links, so that a write
// updates the file a link points to and keeps the link.
std::string resolveLinks(const std::string& path);

// Replaces the file's contents as one step: the bytes go to a temporary file
// in the same folder, which then takes the file's place. The file keeps its
// mode; a new file gets the usual mode for the process's umask. A file with no
// write permission is refused. On failure (false) the file is as it was.
bool replaceFileContents(const std::string& path, std::string_view bytes);

} // namespace margrove
