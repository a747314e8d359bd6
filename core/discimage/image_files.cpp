#include "core/discimage/image_files.h"

#include "core/discimage/file_system_areas.h"
#include "core/discimage/image_error.h"
#include "core/discimage/raw_sector.h"
#include "core/discimage/shared_sectors.h"
#include "core/platform/listed_names.h"

#include <algorithm>
#include <array>

namespace margrove::disc {

namespace {

std::uint64_t sectorsOf(const Extent& extent) {
    return (std::uint64_t{extent.length} + UserDataSize - 1) / UserDataSize;
}

FileKind asFileKind(SectorKind kind) {
    switch (kind) {
    case SectorKind::Plain2048:
        return FileKind::Plain2048;
    case SectorKind::Mode1:
        return FileKind::Mode1;
    case SectorKind::Mode2Form1:
        return FileKind::Mode2Form1;
    case SectorKind::Mode2Form2:
        return FileKind::Mode2Form2;
    }
    return FileKind::Mixed;
}

} // namespace

std::string_view fileKindName(FileKind kind) {
    switch (kind) {
    case FileKind::Plain2048:
        return "2048";
    case FileKind::Mode1:
        return "mode1";
    case FileKind::Mode2Form1:
        return "mode2-form1";
    case FileKind::Mode2Form2:
        return "mode2-form2";
    case FileKind::Mixed:
        return "mixed";
    }
    return "mixed";
}

FileKind fileKind(const SectorReader& reader, const ImageEntry& file) {
    if (reader.layout() == ImageLayout::Sectors2048) {
        for (const Extent& extent : file.extents)
            if (sectorsOf(extent) > 0)
                reader.kindAt(extent.sector + sectorsOf(extent) - 1);
        return file.xaForm2 ? FileKind::Mode2Form2 : FileKind::Plain2048;
    }
    std::optional<SectorKind> shared;
    for (const Extent& extent : file.extents) {
        for (std::uint64_t i = 0; i < sectorsOf(extent); ++i) {
            const SectorKind kind = reader.kindAt(extent.sector + i);
            if (shared && *shared != kind)
                return FileKind::Mixed;
            shared = kind;
        }
    }
    return asFileKind(shared.value_or(reader.kindAt(FirstVolumeDescriptor)));
}

void checkWholeBlocks(const SectorReader& reader, const ImageFileEntry& file) {
    const std::string& path = file.path;
    if (file.entry.interleaved)
        throw DiscImageError(path + " is interleaved: its sectors alternate with another file's");
    switch (fileKind(reader, file.entry)) {
    case FileKind::Mode2Form2:
        throw DiscImageError(path + " lies in Mode 2 Form 2 sectors (a stream such as audio or "
                                    "video), which have no 2048-byte blocks and no parity");
    case FileKind::Mixed:
        throw DiscImageError(path + " lies in sectors of mixed kinds, Form 2 among them");
    default:
        break;
    }
}

std::string damagedSectorList(std::span<const DamagedSector> sectors) {
    std::vector<std::string> named;
    for (const DamagedSector& damaged : sectors)
        named.push_back(std::to_string(damaged.sector) +
                        (damaged.codes == SectorCodes::EdcDiffers ? " (EDC)" : " (parity)"));
    return listedNames(named, ", ");
}

void readFileBytes(const SectorReader& reader, const ImageEntry& file,
                   const std::function<void(std::span<const std::uint8_t>)>& take) {
    std::array<std::uint8_t, RawSectorSize> sector{};
    for (const Extent& extent : file.extents) {
        std::uint64_t remaining = extent.length;
        for (std::uint64_t number = extent.sector; remaining > 0; ++number) {
            const SectorKind kind = reader.readBlockSector(number, sector);
            const std::size_t used =
                static_cast<std::size_t>(std::min<std::uint64_t>(remaining, UserDataSize));
            take(std::span<const std::uint8_t>(sector).subspan(userDataOffset(kind), used));
            remaining -= used;
        }
    }
}

PutReport writeFileBytes(PositionedFile& image, const SectorReader& reader,
                         const ImageFileEntry& file, const ByteSource& bytes,
                         SharedSectors shared) {
    checkWholeBlocks(reader, file);
    if (file.entry.extents.size() > 1)
        throw DiscImageError(file.path + " is a multi-extent file of " +
                             std::to_string(file.entry.extents.size()) + " extents");
    if (bytes.size() != file.entry.size)
        throw DiscImageError("the new bytes number " + std::to_string(bytes.size()) + ", but " +
                             file.path + " in the image has " + std::to_string(file.entry.size) +
                             "; nothing was written");
    checkOutsideFileSystemAreas(reader, file);
    PutReport report;
    report.sharers = sectorSharers(reader, file);
    if (!report.sharers.empty() && shared == SharedSectors::Refuse)
        throw DiscImageError(file.path + "'s " + extentSectors(file.entry.extents.front()) +
                             " are shared with " + listedNames(report.sharers, ", ") +
                             "; nothing was written (--shared-sectors writes them, and every "
                             "file that shares them changes)");
    // Only the file's own sectors are checked: those are the ones replaced.
    SectorReader checking(image);
    checking.checkCodes();
    const Extent extent = file.entry.extents.front();
    const std::uint64_t count = sectorsOf(extent);
    std::array<std::uint8_t, RawSectorSize> sector{};
    std::array<std::uint8_t, UserDataSize> data{};
    for (std::uint64_t i = 0; i < count; ++i) {
        const std::uint64_t number = extent.sector + i;
        const SectorKind kind = checking.readBlockSector(number, sector);
        const std::size_t dataOffset = userDataOffset(kind);
        std::copy_n(sector.begin() + static_cast<std::ptrdiff_t>(dataOffset), UserDataSize,
                    data.begin());
        const std::uint64_t from = i * UserDataSize;
        const std::size_t used =
            static_cast<std::size_t>(std::min<std::uint64_t>(bytes.size() - from, UserDataSize));
        bytes.readAt(from, std::span<std::uint8_t>(data).first(used));
        if (kind == SectorKind::Plain2048)
            std::ranges::copy(data, sector.begin());
        else
            refillRawSector(sector, kind, data);
        try {
            image.writeAt(reader.sectorOffset(number),
                          std::span<const std::uint8_t>(sector).first(reader.sectorSize()));
        } catch (const DiscImageError& failure) {
            throw DiscImageError(std::string(failure.what()) + "; " + std::to_string(i) +
                                 " of the file's " + std::to_string(count) +
                                 " sectors were written; running the same put again "
                                 "completes it");
        }
    }
    image.sync();
    report.damaged = checking.damagedSectors();
    return report;
}

} // namespace margrove::disc
