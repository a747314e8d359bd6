/*
 * Reads an ISO 9660 file system: its volume descriptors, its folders, the whole tree, and the one
 * file that a typed path leads to. Both the walk of the tree and the search for a path start from
 * a root entry taken out of a descriptor and go down through readDirectory, which joins the
 * records of a multi-extent file into one entry. Paths are built from shownNames, so a listed path
 * can be typed back. Damage that would mislead a walk raises DiscImageError instead of giving a
 * partial result.
 */
#include "core/discimage/iso_volume.h"

#include "core/base/escaped_name.h"
#include "core/base/listed_names.h"
#include "core/discimage/entry_names.h"
#include "core/discimage/image_error.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <set>

namespace margrove::disc {

namespace {

// A volume descriptor set longer than this is taken as damage.
constexpr std::uint64_t MostVolumeDescriptors = 64;
// The root's directory record lies inside the descriptor, at bytes 156 to 189: 33 fixed bytes and
// an identifier of one byte.
constexpr std::size_t RootRecordOffset = 156;
constexpr std::size_t RootRecordSize = 34;
// ECMA-119 allows eight levels; images made elsewhere sometimes go deeper.
constexpr std::size_t DeepestFolder = 64;

// Makes an entry from a single record; for a multi-extent file addRecord later adds the other
// extents and their lengths.
ImageEntry entryFromRecord(const DirectoryRecord& record) {
    ImageEntry entry;
    entry.name = entryName(record.identifier, record.isDirectory);
    entry.identifier = record.identifier;
    entry.isDirectory = record.isDirectory;
    entry.extents.push_back(record.extent);
    entry.size = record.extent.length;
    entry.interleaved = record.interleaved;
    entry.xaForm2 = record.xaForm2;
    return entry;
}

// previousContinues may be true only when entries has a last element; readDirectory keeps to this
// by setting it just after a record was added.
void addRecord(std::vector<ImageEntry>& entries, const DirectoryRecord& record,
               bool previousContinues) {
    if (!previousContinues) {
        entries.push_back(entryFromRecord(record));
        return;
    }
    ImageEntry& file = entries.back();
    // A different name means that a new file began before the open one was finished. Joining them
    // would give one file the other's sectors.
    if (entryName(record.identifier, record.isDirectory) != file.name)
        throw DiscImageError("damaged folder: the multi-extent file " + shownName(file.name) +
                             " has no last record");
    file.extents.push_back(record.extent);
    file.size += record.extent.length;
    // One interleaved or Form 2 extent marks the whole file, so that a later check cannot miss it
    // by looking at the entry alone.
    file.interleaved = file.interleaved || record.interleaved;
    file.xaForm2 = file.xaForm2 || record.xaForm2;
}

// What a walk from the root finds, in recorded order: its files, its folders
// with the root first, and the folders' first sectors.
struct Tree {
    std::vector<ImageFileEntry> files;
    std::vector<ImageFileEntry> folders;
    // First sectors of the folders entered so far, which identify a folder whatever path led to
    // it.
    std::set<std::uint32_t> seen;
};

// Goes depth first and adds to tree as it goes. The root's path is empty rather than "/", so that
// its entries become "/NAME" and not "//NAME".
void listFolder(const SectorReader& reader, const ImageEntry& folder, const std::string& path,
                std::size_t depth, Tree& tree) {
    // The root has depth 0, so depth 64 still passes and 65 is refused. This also bounds the
    // recursion.
    if (depth > DeepestFolder)
        throw DiscImageError("damaged file system: folders nest deeper than " +
                             std::to_string(DeepestFolder) + " levels");
    // Each folder has one record in its parent; one reached twice would make
    // the walk loop or repeat without end.
    if (!tree.seen.insert(folder.firstSector()).second)
        throw DiscImageError("damaged file system: the folder " + path + " is reached twice");
    // Added before its entries are read, which puts each folder ahead of those below it and the
    // root first.
    tree.folders.push_back({path.empty() ? "/" : path, folder});
    std::vector<ImageEntry> entries = readDirectory(reader, folder);
    // Named before the loop, because a name depends on the other entries of the folder and the
    // loop moves entries away.
    const std::vector<std::string> names = shownNames(entries);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        ImageEntry& entry = entries[i];
        std::string entryPath = path + "/" + names[i];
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

// The typed path's parts between its slashes, each escape resolved, and the
// path as a message shows it, each part in shownName's form.
struct TypedPath {
    std::vector<std::string> parts; // without empty ones
    std::string shown;
};

TypedPath typedPath(std::string_view typed) {
    TypedPath path;
    // The bound is <= so that an empty path or a final slash still yields its last, empty part:
    // "/A/" gives "", "A" and "", shown as "/A/" with only "A" kept. After the last part start is
    // size + 1, which ends the loop.
    for (std::size_t start = 0; start <= typed.size();) {
        const std::size_t end = std::min(typed.find('/', start), typed.size());
        // Split first and unescaped after, so that a slash written as an escape stays inside its
        // name.
        std::string part = unescapedName(typed.substr(start, end - start));
        if (start > 0)
            path.shown += '/';
        path.shown += shownName(part);
        if (!part.empty())
            path.parts.push_back(std::move(part));
        start = end + 1;
    }
    return path;
}

// shown must run parallel to entries, as shownNames returns it. The slash added to folders tells
// them from files.
std::string folderListing(const std::string& folderPath, const std::vector<ImageEntry>& entries,
                          const std::vector<std::string>& shown) {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < entries.size(); ++i)
        names.push_back(shown[i] + (entries[i].isDirectory ? "/" : ""));
    return "entries of " + (folderPath.empty() ? std::string("/") : folderPath) + ": " +
           (entries.empty() ? std::string("none") : listedNames(names, " "));
}

} // namespace

std::vector<VolumeDescriptor> readVolumeDescriptors(const SectorReader& reader) {
    std::vector<VolumeDescriptor> set;
    for (std::uint64_t sector = FirstVolumeDescriptor;
         sector < FirstVolumeDescriptor + MostVolumeDescriptors; ++sector) {
        VolumeDescriptor descriptor{sector, {}};
        reader.readUserData(sector, descriptor.bytes);
        // The first sector without this mark ends the set, so the result can be empty;
        // readRootDirectory then reports that there is no file system.
        if (std::memcmp(descriptor.bytes.data() + 1, "CD001", 5) != 0)
            break;
        // Added before the test for the terminator, so the terminator belongs to the set and
        // fileSystemAreas counts its sector.
        set.push_back(descriptor);
        if (descriptor.type() == VolumeDescriptor::Terminator)
            break;
    }
    return set;
}

ImageEntry descriptorRoot(const VolumeDescriptor& descriptor) {
    const auto& block = descriptor.bytes;
    // The block size is recorded in both byte orders: 00 08 is 2048 with the low byte first, 08 00
    // the same with the high byte first. Extents are used as sector numbers elsewhere, which holds
    // only for this size.
    if (block[128] != 0x00 || block[129] != 0x08 || block[130] != 0x08 || block[131] != 0x00)
        throw DiscImageError("the file system's logical blocks are not of 2048 bytes");
    const DirectoryRecord root = parseDirectoryRecord(
        std::span<const std::uint8_t>(block).subspan(RootRecordOffset, RootRecordSize));
    if (!root.isDirectory)
        throw DiscImageError("damaged file system: its root is not a folder");
    return entryFromRecord(root);
}

ImageEntry readRootDirectory(const SectorReader& reader) {
    // The first primary descriptor decides; later ones are not looked at.
    for (const VolumeDescriptor& descriptor : readVolumeDescriptors(reader))
        if (descriptor.type() == VolumeDescriptor::Primary)
            return descriptorRoot(descriptor);
    throw DiscImageError("no ISO 9660 file system: no primary volume descriptor");
}

std::vector<ImageEntry> readDirectory(const SectorReader& reader, const ImageEntry& folder) {
    std::vector<ImageEntry> entries;
    std::array<std::uint8_t, UserDataSize> block{};
    // Kept outside the loop over sectors, as the records of a multi-extent file may go on in the
    // folder's next sector.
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
            // Moved on before the skip below, or continue would parse the same record again.
            at += record.recordLength;
            const bool selfOrParent = record.identifier.size() == 1 && record.identifier[0] <= 1;
            if (selfOrParent)
                continue;
            addRecord(entries, record, previousContinues);
            previousContinues = record.continues;
        }
    }
    // The folder ended while a file was still open, so its extents and size would be incomplete.
    if (previousContinues)
        throw DiscImageError("damaged folder: the multi-extent file " +
                             shownName(entries.back().name) + " has no last record");
    return entries;
}

std::vector<ImageFileEntry> listFiles(const SectorReader& reader) {
    return listFiles(reader, readRootDirectory(reader));
}

std::vector<ImageFileEntry> listFiles(const SectorReader& reader, const ImageEntry& root) {
    return listTree(reader, root).files;
}

std::vector<ImageFileEntry> listFolders(const SectorReader& reader, const ImageEntry& root) {
    return listTree(reader, root).folders;
}

// Goes down one folder for each part of the path and reads only the folders on the way, not the
// whole tree.
ImageFileEntry findFile(const SectorReader& reader, std::string_view typed) {
    const TypedPath path = typedPath(typed);
    ImageEntry folder = readRootDirectory(reader);
    std::string folderPath;
    for (std::size_t i = 0; i < path.parts.size(); ++i) {
        std::vector<ImageEntry> entries = readDirectory(reader, folder);
        const std::vector<std::string> names = shownNames(entries);
        const bool last = i + 1 == path.parts.size();
        // Parts before the last look among folders and the last among files: in "/DATA/X" a file
        // named DATA or a folder named X is not selected.
        const std::vector<std::size_t> selected = selectedEntries(entries, path.parts[i], !last);
        if (selected.empty())
            throw DiscImageError("no file " + path.shown + " in the image; " +
                                 folderListing(folderPath, entries, names));
        if (selected.size() > 1) {
            std::vector<std::string> matched;
            // The sector is given too, since entries with equal identifiers would otherwise look
            // the same in the message.
            for (const std::size_t match : selected)
                matched.push_back(folderPath + "/" + names[match] + " (sector " +
                                  std::to_string(entries[match].firstSector()) + ")");
            throw DiscImageError(path.shown + " matches " + std::to_string(selected.size()) +
                                 " entries in the image, name one as the listing shows it: " +
                                 listedNames(matched, ", "));
        }
        // Takes the shown name and not the typed one, so "/data/x" comes back in the form that a
        // listing gives.
        folderPath += "/" + names[selected.front()];
        if (last)
            return {folderPath, std::move(entries[selected.front()])};
        folder = std::move(entries[selected.front()]);
    }
    // Reached only when the path has no parts, as with "" or "/"; folder is then still the root,
    // and its entries are offered.
    const std::vector<ImageEntry> entries = readDirectory(reader, folder);
    throw DiscImageError("no file " + path.shown + " in the image; " +
                         folderListing("", entries, shownNames(entries)));
}

} // namespace margrove::disc
