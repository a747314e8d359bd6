/*
 * Finds the other files on a disc image that occupy sectors of a given file. The trees of the
 * primary and supplementary volume descriptors are listed first, and the extents of their files,
 * apart from the given file itself, become named areas. Each extent of the file is then tested
 * against that complete list.
 */
#include "core/discimage/shared_sectors.h"

#include "core/discimage/file_system_areas.h"

#include <algorithm>

namespace margrove::disc {

namespace {

bool sameExtents(const ImageEntry& a, const ImageEntry& b) {
    return std::ranges::equal(a.extents, b.extents, [](const Extent& x, const Extent& y) {
        return x.sector == y.sector && x.length == y.length;
    });
}

// Each extent of the other files of the tree below root as an area that
// holds them.
void addFileAreas(std::vector<FileSystemArea>& areas, const SectorReader& reader,
                  const ImageEntry& root, bool primary, const ImageFileEntry& file,
                  const std::string& of) {
    for (const ImageFileEntry& other : listFiles(reader, root)) {
        // A second path in the primary tree with exactly the same extents still counts as a
        // sharer, because the path must match too. In a supplementary tree equal extents alone
        // mark the file itself.
        const bool itself = primary
                                ? other.path == file.path && sameExtents(other.entry, file.entry)
                                : sameExtents(other.entry, file.entry);
        if (itself)
            continue;
        // An empty extent covers no sector. The last sector is inclusive: a length of UserDataSize
        // ends on the starting sector, one byte more on the next.
        for (const Extent& extent : other.entry.extents)
            if (extent.length > 0)
                areas.push_back({primary ? "the file " + other.path : "a file" + of, extent.sector,
                                 extent.sector + (extent.length - 1) / UserDataSize});
    }
}

} // namespace

std::vector<std::string> sectorSharers(const SectorReader& reader, const ImageFileEntry& file) {
    std::vector<FileSystemArea> areas;
    for (const VolumeDescriptor& descriptor : readVolumeDescriptors(reader)) {
        const bool primary = descriptor.type() == VolumeDescriptor::Primary;
        if (primary || descriptor.type() == VolumeDescriptor::Supplementary)
            addFileAreas(areas, reader, descriptorRoot(descriptor), primary, file,
                         " of the supplementary volume descriptor at sector " +
                             std::to_string(descriptor.sector));
    }
    std::vector<std::string> sharers;
    // Several extents can hit the same area, so a text already listed is not added again.
    for (const Extent& extent : file.entry.extents)
        for (std::string& sharer : overlappedAreas(areas, extent))
            if (std::ranges::find(sharers, sharer) == sharers.end())
                sharers.push_back(std::move(sharer));
    return sharers;
}

} // namespace margrove::disc
