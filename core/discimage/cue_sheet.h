#pragma once

#include <string>
#include <string_view>

namespace margrove::disc {

// The file named by the FILE line that holds a cue sheet's first data track
// (the first TRACK whose type is not AUDIO), as the sheet spells it; a
// byte-order mark at the start is skipped, and LF, CR LF and a lone CR each
// end a line. Raises
// DiscImageError when the sheet has no data track, when that track has no
// FILE before it, or when it does not start at its file's beginning
// (INDEX 01 00:00:00), since the file system's sector numbers count from there.
std::string firstDataTrackFile(std::string_view sheet);

// The image file that path names: path itself, or for a cue sheet (a name
// ending in ".cue" in any case) its first data track's file, relative to the
// sheet's folder. Raises DiscImageError when the sheet cannot be read.
std::string imageFilePath(const std::string& path);

} // namespace margrove::disc
