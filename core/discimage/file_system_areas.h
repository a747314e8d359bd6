#pragma once

#include "core/discimage/iso_volume.h"

#include <span>
#include <string>
#include <vector>

namespace margrove::disc {

// A run of sectors that holds the file system's own structures, which no
// file's bytes may be written over.
struct FileSystemArea {
    std::string name; // as a message names it: "the directory /DATA", "the type L path table"
    std::uint64_t first = 0;
    std::uint64_t last = 0; // included
};

// The system area, the volume descriptor set, and of each primary or
// supplementary volume descriptor its path tables (L and M, and the optional
// copies it records) and every directory of its tree. Raises DiscImageError
// as readVolumeDescriptors and listFolders do.
std::vector<FileSystemArea> fileSystemAreas(const SectorReader& reader);

// "sectors 16 to 17": the run of sectors that a non-empty extent covers, as
// messages give it.
std::string extentSectors(const Extent& extent);

// The areas that the sectors of extent overlap, each named with its run of
// sectors: "the directory / (sectors 50 to 50)". None for an empty extent.
std::vector<std::string> overlappedAreas(std::span<const FileSystemArea> areas,
                                         const Extent& extent);

// Raises DiscImageError, naming each area it would overlap ("PATH's sectors
// 16 to 16 overlap the volume descriptors (sectors 16 to 17); nothing was
// written"), unless every sector of the file lies outside fileSystemAreas.
void checkOutsideFileSystemAreas(const SectorReader& reader, const ImageFileEntry& file);

} // namespace margrove::disc
