#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace margrove {

// What an unpacked folder's platform.txt says: the platform, then how many
// record files and how many bytes of tail.bin unpack wrote. Folders unpacked
// before the counts were written name only the platform.
struct FolderManifest {
    bool isPSP = false;
    std::optional<std::size_t> records;
    std::optional<std::size_t> tailBytes;
};

// platform.txt for a folder: "PSX" or "PSP", "records N", "tail N", each on
// a line of its own.
std::string folderManifestText(const FolderManifest& manifest);

// Reads platform.txt: its first line names the platform (blanks and line
// ends around the word are ignored); then, when there are more lines,
// "records N" and "tail N". Nothing when it says anything else; fault then
// tells what.
std::optional<FolderManifest> readFolderManifest(std::string_view text, std::string& fault);

// One reason why a folder does not hold what its manifest says: the file
// it concerns (a name in the folder) and why.
struct FolderFault {
    std::string file;
    std::string reason;
};

// Checks the names in an unpacked folder against its manifest, before a byte
// of a script is read: no name may look like a record file's without being
// one exactly (another letter case, other digits); and, when the manifest
// has counts, there are exactly that many record files and tail.bin has
// exactly that size (tailSize, nothing when there is no tail.bin), which is
// less than a record. Gaps in the run of record files are pack's own check.
std::vector<FolderFault> unpackedFolderFaults(std::span<const std::string> names,
                                              const FolderManifest& manifest,
                                              std::optional<std::uint64_t> tailSize,
                                              std::size_t recordSize);

} // namespace margrove
