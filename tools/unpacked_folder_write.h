#pragma once

#include "tools/commands.h"

#include <functional>
#include <string>
#include <vector>

namespace margrove::tools {

// How an unpacked folder is written: whether one already there is replaced,
// whether files with other hard links are, the files read for it, which none
// of the replaced files may be, the names of the files it will hold (each
// checked before anything is removed), and what the refusal of a folder
// already holding one says after "nothing written".
struct UnpackedFolderWrite {
    bool force = false;
    bool breakHardLinks = false;
    std::vector<std::string> inputs;
    std::vector<std::string> names;
    std::string heldFolderHint;
};

// Takes one file of the folder, by name; the manifest, platform.txt, last.
using UnpackedFileWriter = std::function<void(const std::string& name, std::string contents)>;
// Gives every file of the folder to a writer, in order.
using UnpackedFiles = std::function<void(const UnpackedFileWriter& write)>;

// Writes the files into the folder at path as unpack does: the folder is made
// when missing, in its parent's writers' lock; one that already holds an
// unpacked event file is refused unless how.force, which replaces it, and
// only once every name can be written; the
// manifest is written last, once the rest is flushed to disk. Raises
// CommandFailure naming the file at fault.
void writeUnpackedFolder(const std::string& path, const UnpackedFolderWrite& how,
                         const UnpackedFiles& files, ToolStreams& streams);

} // namespace margrove::tools
