/*
 * Reads an ISO 9660 file system from its volume descriptors down to single files.
 * readVolumeDescriptors gathers the set, descriptorRoot turns one descriptor into a root entry,
 * and readDirectory lists one folder. On these rest two ways through the tree: listFolder visits
 * everything, with guards against loops and deep nesting, while findFile descends along one path
 * and reads just the folders on it. Entries made here hold at least one extent, which front() and
 * firstSector() depend on.
 */
#include "core/discimage/iso_volume.h"

#include "core/discimage/image_error.h"
#include "core/platform/escaped_name.h"
#include "core/platform/listed_names.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <set>

namespace margrove::disc {

namespace {

// A volume descriptor set longer than this is taken as damage.
constexpr std::uint64_t MostVolumeDescriptors = 64;
constexpr std::size_t RootRecordOffset = 156;
constexpr std::size_t RootRecordSize = 34;
// ECMA-119 allows eight levels; images made elsewhere sometimes go deeper.
constexpr std::size_t DeepestFolder = 64;

// "TEST.EVT;1" becomes "TEST.EVT" and "README.;1" becomes "README". Without a ";" find gives npos
// and substr keeps the whole identifier. The size test keeps a lone "." from being cut down to
// nothing.
std::string entryName(const std::string& identifier, bool isDirectory) {
    std::string name = identifier.substr(0, identifier.find(';'));
    if (!isDirectory && name.size() > 1 && name.back() == '.')
        name.pop_back();
    return name;
}

// Only the letters A to Z are folded; other bytes must be equal, whatever the locale, and so must
// the lengths.
bool sameName(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        return lower(x) == lower(y);
    });
}

ImageEntry entryFromRecord(const DirectoryRecord& record) {
    ImageEntry entry;
    entry.name = entryName(record.identifier, record.isDirectory);
    entry.isDirectory = record.isDirectory;
    entry.extents.push_back(record.extent);
    entry.size = record.extent.length;
    entry.interleaved = record.interleaved;
    entry.xaForm2 = record.xaForm2;
    return entry;
}

// previousContinues says that the last record added announced another section, so entries.back()
// exists and is the file to extend.
void addRecord(std::vector<ImageEntry>& entries, const DirectoryRecord& record,
               bool previousContinues) {
    if (!previousContinues) {
        entries.push_back(entryFromRecord(record));
        return;
    }
    ImageEntry& file = entries.back();
    if (entryName(record.identifier, record.isDirectory) != file.name)
        throw DiscImageError("damaged folder: the multi-extent file " + escapedName(file.name) +
                             " has no last record");
    file.extents.push_back(record.extent);
    file.size += record.extent.length;
    // A single section with either mark is enough to mark the whole file, whatever its place among
    // the extents.
    file.interleaved = file.interleaved || record.interleaved;
    file.xaForm2 = file.xaForm2 || record.xaForm2;
}

// What a walk from the root finds, in recorded order: its files, its folders
// with the root first, and the folders' first sectors.
struct Tree {
    std::vector<ImageFileEntry> files;
    std::vector<ImageFileEntry> folders;
    // Covers the whole walk, not just the folders above the current one, so two folders that share
    // a first sector also raise.
    std::set<std::uint32_t> seen;
};

void listFolder(const SectorReader& reader, const ImageEntry& folder, const std::string& path,
                std::size_t depth, Tree& tree) {
    if (depth > DeepestFolder)
        throw DiscImageError("damaged file system: folders nest deeper than " +
                             std::to_string(DeepestFolder) + " levels");
    // Each folder has one record in its parent; one reached twice would make
    // the walk loop or repeat without end.
    if (!tree.seen.insert(folder.firstSector()).second)
        throw DiscImageError("damaged file system: the folder " + escapedName(path) +
                             " is reached twice");
    // The root's path stays empty while walking, so that its children become "/EVENT" and not
    // "//EVENT"; only the stored entry shows "/". Adding a folder before its children puts the
    // root first.
    tree.folders.push_back({path.empty() ? "/" : path, folder});
    for (ImageEntry& entry : readDirectory(reader, folder)) {
        std::string entryPath = path + "/" + entry.name;
        if (entry.isDirectory)
            listFolder(reader, entry, entryPath, depth + 1, tree);
        else
            tree.files.push_back({std::move(entryPath), std::move(entry)});
    }
}

Tree listTree(const SectorReader& reader, const ImageEntry& root) {
    Tree tree;
    listFolder(reader, root, "", 0, tree);
    return tree;
}

// Empty parts are dropped, so "/EVENT//TEST.EVT;1" gives "EVENT" and "TEST.EVT". For the last part
// end is the path's size, and start then passes it and ends the loop.
std::vector<std::string> pathParts(std::string_view path) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        std::string part(path.substr(start, end - start));
        if (!part.empty())
            parts.push_back(entryName(part, false));
        start = end + 1;
    }
    return parts;
}

std::string folderListing(const std::string& folderPath, const std::vector<ImageEntry>& entries) {
    std::vector<std::string> names;
    for (const ImageEntry& entry : entries)
        names.push_back(escapedName(entry.name) + (entry.isDirectory ? "/" : ""));
    return "entries of " + (folderPath.empty() ? std::string("/") : escapedName(folderPath)) +
           ": " + (entries.empty() ? std::string("none") : listedNames(names, " "));
}

} // namespace

// A descriptor is known by "CD001" after its type byte. A set that breaks off without a terminator
// is returned as far as it goes, possibly empty, so callers must look for the type they need.
std::vector<VolumeDescriptor> readVolumeDescriptors(const SectorReader& reader) {
    std::vector<VolumeDescriptor> set;
    for (std::uint64_t sector = FirstVolumeDescriptor;
         sector < FirstVolumeDescriptor + MostVolumeDescriptors; ++sector) {
        VolumeDescriptor descriptor{sector, {}};
        reader.readUserData(sector, descriptor.bytes);
        if (std::memcmp(descriptor.bytes.data() + 1, "CD001", 5) != 0)
            break;
        set.push_back(descriptor);
        if (descriptor.type() == VolumeDescriptor::Terminator)
            break;
    }
    return set;
}

ImageEntry descriptorRoot(const VolumeDescriptor& descriptor) {
    const auto& block = descriptor.bytes;
    // The block size 2048 (0x0800) is recorded little-endian as 00 08, then big-endian as 08 00.
    // Recorded block numbers are used as sector numbers, which holds only for this size.
    if (block[128] != 0x00 || block[129] != 0x08 || block[130] != 0x08 || block[131] != 0x00)
        throw DiscImageError("the file system's logical blocks are not of 2048 bytes");
    // The span ends with the root record's 34 bytes, so a length byte that claims more raises
    // instead of reading on into the fields behind it.
    const DirectoryRecord root = parseDirectoryRecord(
        std::span<const std::uint8_t>(block).subspan(RootRecordOffset, RootRecordSize));
    if (!root.isDirectory)
        throw DiscImageError("damaged file system: its root is not a folder");
    return entryFromRecord(root);
}

ImageEntry readRootDirectory(const SectorReader& reader) {
    for (const VolumeDescriptor& descriptor : readVolumeDescriptors(reader))
        if (descriptor.type() == VolumeDescriptor::Primary)
            return descriptorRoot(descriptor);
    throw DiscImageError("no ISO 9660 file system: no primary volume descriptor");
}

std::vector<ImageEntry> readDirectory(const SectorReader& reader, const ImageEntry& folder) {
    std::vector<ImageEntry> entries;
    std::array<std::uint8_t, UserDataSize> block{};
    // Kept outside the sector loop because a multi-extent file's records may be split between two
    // sectors of the folder.
    bool previousContinues = false;
    const Extent extent = folder.extents.front();
    std::uint64_t remaining = extent.length;
    for (std::uint64_t sector = extent.sector; remaining > 0; ++sector) {
        reader.readUserData(sector, block);
        const std::size_t used =
            static_cast<std::size_t>(std::min<std::uint64_t>(remaining, UserDataSize));
        remaining -= used;
        // Records never cross a sector's end; a zero length byte ends the
        // sector's records (ECMA-119, 6.8.1.1).
        for (std::size_t at = 0; at < used && block[at] != 0;) {
            const DirectoryRecord record =
                parseDirectoryRecord(std::span<const std::uint8_t>(block).subspan(at, used - at));
            // Moves on before the skip below, which would otherwise meet the same record for ever.
            at += record.recordLength;
            const bool selfOrParent = record.identifier.size() == 1 && record.identifier[0] <= 1;
            if (selfOrParent)
                continue;
            addRecord(entries, record, previousContinues);
            previousContinues = record.continues;
        }
    }
    if (previousContinues)
        throw DiscImageError("damaged folder: the multi-extent file " +
                             escapedName(entries.back().name) + " has no last record");
    return entries;
}

std::vector<ImageFileEntry> listFiles(const SectorReader& reader) {
    return listTree(reader, readRootDirectory(reader)).files;
}

std::vector<ImageFileEntry> listFolders(const SectorReader& reader, const ImageEntry& root) {
    return listTree(reader, root).folders;
}

ImageFileEntry findFile(const SectorReader& reader, std::string_view typedPath) {
    const std::string path = unescapedName(typedPath);
    const auto missing = [&](const std::string& folderPath,
                             const std::vector<ImageEntry>& entries) {
        return DiscImageError("no file " + escapedName(path) + " in the image; " +
                              folderListing(folderPath, entries));
    };
    ImageEntry folder = readRootDirectory(reader);
    std::string folderPath;
    const std::vector<std::string> parts = pathParts(path);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        std::vector<ImageEntry> entries = readDirectory(reader, folder);
        const auto found = std::ranges::find_if(
            entries, [&](const ImageEntry& entry) { return sameName(entry.name, parts[i]); });
        const bool last = i + 1 == parts.size();
        // The last part must be a file and the parts before it folders, so a wrong kind counts as
        // missing: for "/EVENT" alone, a folder, isDirectory and last are both true and this
        // raises.
        if (found == entries.end() || found->isDirectory == last)
            throw missing(folderPath, entries);
        // Built from the recorded names, so "event/test.evt" returns "/EVENT/TEST.EVT".
        folderPath += "/" + found->name;
        if (last)
            return {folderPath, std::move(*found)};
        folder = std::move(*found);
    }
    // Reached only when the path has no parts, as "" or "/"; folder is then still the root.
    throw missing("", readDirectory(reader, folder));
}

} // namespace margrove::disc
