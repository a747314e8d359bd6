/*
 * Maps the sectors that the file system itself occupies and refuses a file whose extents run into
 * them. fileSystemAreas builds the list from the volume descriptors, their path tables and a walk
 * of each directory tree; overlappedAreas compares one extent with that list;
 * checkOutsideFileSystemAreas joins the two and turns an overlap into an error. Runs of sectors
 * include their last sector throughout, so an empty run has no valid form and is left out before a
 * range is made.
 */
#include "core/discimage/file_system_areas.h"

#include "core/base/byte_order.h"
#include "core/base/listed_names.h"
#include "core/discimage/image_error.h"

namespace margrove::disc {

namespace {

// Where a primary or supplementary volume descriptor records its path tables
// (ECMA-119, 8.4.14 to 8.4.18).
constexpr std::size_t PathTableSizeOffset = 132;
constexpr std::size_t TypeLOffset = 140;
constexpr std::size_t OptionalTypeLOffset = 144;
constexpr std::size_t TypeMOffset = 148;
constexpr std::size_t OptionalTypeMOffset = 152;

// Rounds up: one byte takes a sector, UserDataSize bytes still one, and one byte more takes two.
std::uint64_t sectorsFor(std::uint64_t bytes) {
    return (bytes + UserDataSize - 1) / UserDataSize;
}

// Adds the area of length bytes from sector first; nothing when it is empty.
void addArea(std::vector<FileSystemArea>& areas, std::string name, std::uint64_t first,
             std::uint64_t length) {
    // An empty area must stop here: sectorsFor(0) - 1 wraps in unsigned arithmetic, and last would
    // come out one below first.
    if (length > 0)
        areas.push_back({std::move(name), first, first + sectorsFor(length) - 1});
}

void addPathTables(std::vector<FileSystemArea>& areas, const VolumeDescriptor& descriptor,
                   const std::string& of) {
    // One size serves the four tables, as they are copies of the same records. Type L locations
    // are stored least significant byte first and type M ones most significant first, hence the
    // two readers below.
    const std::uint64_t size = littleEndian(descriptor.bytes, PathTableSizeOffset, 4);
    const struct {
        const char* name;
        std::uint64_t sector;
    } tables[] = {
        {"the type L path table", littleEndian(descriptor.bytes, TypeLOffset, 4)},
        {"the optional type L path table", littleEndian(descriptor.bytes, OptionalTypeLOffset, 4)},
        {"the type M path table", bigEndian(descriptor.bytes, TypeMOffset, 4)},
        {"the optional type M path table", bigEndian(descriptor.bytes, OptionalTypeMOffset, 4)},
    };
    // Sector 0 stands for a table that is not recorded.
    for (const auto& table : tables)
        if (table.sector != 0)
            addArea(areas, table.name + of, table.sector, size);
}

std::string sectorRange(std::uint64_t first, std::uint64_t last) {
    return "sectors " + std::to_string(first) + " to " + std::to_string(last);
}

} // namespace

// The extent must not be empty, or the range would end before its first sector.
std::string extentSectors(const Extent& extent) {
    return sectorRange(extent.sector, extent.sector + sectorsFor(extent.length) - 1);
}

std::vector<std::string> overlappedAreas(std::span<const FileSystemArea> areas,
                                         const Extent& extent) {
    std::vector<std::string> overlapped;
    if (extent.length == 0)
        return overlapped;
    const std::uint64_t first = extent.sector;
    const std::uint64_t last = first + sectorsFor(extent.length) - 1;
    // Both ends are included: areas 16 to 17 and an extent 17 to 20 overlap, since 16 <= 20 and 17
    // <= 17, but an extent 18 to 20 does not.
    for (const FileSystemArea& area : areas)
        if (area.first <= last && first <= area.last)
            overlapped.push_back(area.name + " (" + sectorRange(area.first, area.last) + ")");
    return overlapped;
}

std::vector<FileSystemArea> fileSystemAreas(const SectorReader& reader) {
    std::vector<FileSystemArea> areas;
    addArea(areas, "the system area", 0, FirstVolumeDescriptor * UserDataSize);
    const std::vector<VolumeDescriptor> set = readVolumeDescriptors(reader);
    // Each descriptor fills one sector, and the set includes its terminator when one was read, so
    // that sector is covered too.
    addArea(areas, "the volume descriptors", FirstVolumeDescriptor, set.size() * UserDataSize);
    for (const VolumeDescriptor& descriptor : set) {
        const bool primary = descriptor.type() == VolumeDescriptor::Primary;
        if (!primary && descriptor.type() != VolumeDescriptor::Supplementary)
            continue;
        // A supplementary tree (Joliet's) names its folders in UCS-2, which
        // would read as noise, so its folders go by the descriptor's sector.
        const std::string of = primary ? ""
                                       : " of the supplementary volume descriptor at sector " +
                                             std::to_string(descriptor.sector);
        addPathTables(areas, descriptor, of);
        // listFolders gives the root as well, so its own sectors count as a directory.
        for (const ImageFileEntry& folder : listFolders(reader, descriptorRoot(descriptor)))
            for (const Extent& extent : folder.entry.extents)
                addArea(areas, primary ? "the directory " + folder.path : "a directory" + of,
                        extent.sector, extent.length);
    }
    return areas;
}

void checkOutsideFileSystemAreas(const SectorReader& reader, const ImageFileEntry& file) {
    // The areas are gathered once for the whole file, as this reads each directory of the image.
    // writeFileBytes calls this before its first write, which is what lets the message say that
    // nothing was written.
    const std::vector<FileSystemArea> areas = fileSystemAreas(reader);
    for (const Extent& extent : file.entry.extents) {
        const std::vector<std::string> overlapped = overlappedAreas(areas, extent);
        if (!overlapped.empty())
            throw DiscImageError(file.path + "'s " + extentSectors(extent) + " overlap " +
                                 listedNames(overlapped, ", ") + "; nothing was written");
    }
}

} // namespace margrove::disc
