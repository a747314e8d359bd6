#pragma once

#include "core/discimage/directory_record.h"
#include "core/discimage/sector_reader.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace margrove::disc {

// A file or folder of an image's ISO 9660 file system.
struct ImageEntry {
    std::string name;       // the identifier without its version (";1") and without a final "."
    std::string identifier; // as recorded, version included
    bool isDirectory = false;
    std::vector<Extent> extents; // more than one for a multi-extent file
    std::uint64_t size = 0;      // the extents' lengths together
    bool interleaved = false;
    bool xaForm2 = false;

    std::uint32_t firstSector() const { return extents.front().sector; }
};

// A file or folder with its path from the root ("/EVENT/TEST.EVT") as the
// listing and every message show it: each name as shownNames gives it, so
// that findFile of the path selects this entry.
struct ImageFileEntry {
    std::string path;
    ImageEntry entry;
};

// The sector where the volume descriptor set starts; the system area lies
// before it.
inline constexpr std::uint64_t FirstVolumeDescriptor = 16;

// One sector of the volume descriptor set.
struct VolumeDescriptor {
    static constexpr std::uint8_t Primary = 1;
    static constexpr std::uint8_t Supplementary = 2;
    static constexpr std::uint8_t Terminator = 255;

    std::uint64_t sector = 0;
    std::array<std::uint8_t, UserDataSize> bytes{};

    std::uint8_t type() const { return bytes[0]; }
};

// The volume descriptor set from FirstVolumeDescriptor: up to its terminator,
// included, or the first sector that is no volume descriptor. Raises
// DiscImageError when a sector cannot be read.
std::vector<VolumeDescriptor> readVolumeDescriptors(const SectorReader& reader);

// The root folder that a primary or supplementary volume descriptor names.
// Raises DiscImageError when its logical blocks are not of 2048 bytes or its
// root record is damaged.
ImageEntry descriptorRoot(const VolumeDescriptor& descriptor);

// The root folder that the primary volume descriptor names. Raises
// DiscImageError when the image has no primary volume descriptor with
// 2048-byte logical blocks.
ImageEntry readRootDirectory(const SectorReader& reader);

// The entries of a folder in their recorded order, without the folder itself
// and its parent; a multi-extent file's records become one entry. Raises
// DiscImageError for a damaged record or one that lies outside the image.
std::vector<ImageEntry> readDirectory(const SectorReader& reader, const ImageEntry& folder);

// Every file below the root, folder by folder in recorded order. Raises
// DiscImageError as readDirectory does, and for a folder reached twice.
std::vector<ImageFileEntry> listFiles(const SectorReader& reader);

// Every file below root, as listFiles gives those below the primary root.
std::vector<ImageFileEntry> listFiles(const SectorReader& reader, const ImageEntry& root);

// Every folder below root and root itself ("/") first, in the order
// listFiles meets them. Raises DiscImageError as listFiles does.
std::vector<ImageFileEntry> listFolders(const SectorReader& reader, const ImageEntry& root);

// The file at path, typed as ImageFileEntry shows paths: its parts, split
// at each "/" before "\xHH" escapes are resolved, select an entry each as
// selectedEntries says, with or without a leading "/". Raises DiscImageError
// when there is none, naming the entries (at most MostListedNames) of the
// deepest folder of path that exists, and when a part selects several
// entries, naming them with their first sectors.
ImageFileEntry findFile(const SectorReader& reader, std::string_view path);

} // namespace margrove::disc
