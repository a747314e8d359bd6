/*
 * Tells what kind of sectors a file lies in, reads its bytes out, and replaces them in place
 * without changing its size. checkWholeBlocks guards both directions: callers of readFileBytes
 * must run it first, while writeFileBytes runs it itself. A put goes through its refusals, then
 * reads, refills and writes the file batch by batch, and syncs at the end. Sectors are counted
 * from extent lengths, with the last one possibly only partly used.
 */
#include "core/discimage/image_files.h"

#include "core/base/listed_names.h"
#include "core/discimage/file_system_areas.h"
#include "core/discimage/image_error.h"
#include "core/discimage/raw_sector.h"
#include "core/discimage/shared_sectors.h"

#include <algorithm>
#include <array>
#include <vector>

namespace margrove::disc {

namespace {

// Sectors are read and written this many at a time (600 KB of raw ones): a
// system call a sector would cost more than the sector codes.
constexpr std::uint64_t SectorsABatch = 256;

// The length is widened before the rounding is added, so that one near the top of a 32-bit range
// cannot wrap. An empty extent gives 0, which the loops over sectors rely on.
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

// Writes one sector of a file being put, the sector at index of count; a
// failure says how many were written before it.
void writeSectorOfFile(PositionedFile& image, const SectorReader& reader, std::uint64_t number,
                       std::span<const std::uint8_t> sector, std::uint64_t index,
                       std::uint64_t count) {
    // index is also the number of sectors already written, since the caller goes through the file
    // in order and stops at the first failure.
    try {
        image.writeAt(reader.sectorOffset(number), sector);
    } catch (const DiscImageError& failure) {
        throw DiscImageError(std::string(failure.what()) + "; " + std::to_string(index) +
                             " of the file's " + std::to_string(count) +
                             " sectors were written; running the same put again completes it");
    }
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
        // The kind returned is dropped; the call is made for the error it raises when the sector
        // lies outside the image. Checking the last sector of a run is enough, as the earlier ones
        // come before it.
        for (const Extent& extent : file.extents)
            if (sectorsOf(extent) > 0)
                reader.kindAt(extent.sector + sectorsOf(extent) - 1);
        return file.xaForm2 ? FileKind::Mode2Form2 : FileKind::Plain2048;
    }
    // Stays unset until the first sector is seen, and after that holds the kind that each sector
    // so far has had.
    std::optional<SectorKind> shared;
    std::vector<std::uint8_t> batch;
    for (const Extent& extent : file.extents) {
        const std::uint64_t count = sectorsOf(extent);
        for (std::uint64_t done = 0; done < count;) {
            // An extent of 600 sectors is read as 256, 256 and 88.
            const std::uint64_t sectors = std::min<std::uint64_t>(count - done, SectorsABatch);
            batch.resize(sectors * RawSectorSize);
            reader.readSectors(extent.sector + done, batch);
            for (std::uint64_t i = 0; i < sectors; ++i) {
                const SectorKind kind =
                    reader.kindOf(extent.sector + done + i,
                                  std::span(batch).subspan(i * RawSectorSize, RawSectorSize));
                // One differing sector settles the answer, so the rest of the file is not read.
                if (shared && *shared != kind)
                    return FileKind::Mixed;
                shared = kind;
            }
            done += sectors;
        }
    }
    return asFileKind(shared.value_or(reader.kindAt(FirstVolumeDescriptor)));
}

void checkWholeBlocks(const SectorReader& reader, const ImageFileEntry& file) {
    const std::string& path = file.path;
    // Tested before fileKind, which may have to read the whole file in a raw image.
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
        // The extent's length, not its sector count, ends the loop: 5000 bytes are passed on as
        // 2048, 2048 and 904, and the unused rest of the last sector is left out.
        std::uint64_t remaining = extent.length;
        for (std::uint64_t number = extent.sector; remaining > 0; ++number) {
            const SectorKind kind = reader.readBlockSector(number, sector);
            const std::size_t used =
                static_cast<std::size_t>(std::min<std::uint64_t>(remaining, UserDataSize));
            // The span points into the buffer that the next sector overwrites, so take must copy
            // whatever it wants to keep.
            take(std::span<const std::uint8_t>(sector).subspan(userDataOffset(kind), used));
            remaining -= used;
        }
    }
}

PutReport writeFileBytes(PositionedFile& image, const SectorReader& reader,
                         const ImageFileEntry& file, const ByteSource& bytes,
                         SharedSectors shared) {
    // The refusals from here to the sharers' check come before any write, so a refused put leaves
    // the image as it was.
    checkWholeBlocks(reader, file);
    // Past this check front() stands for the whole file.
    if (file.entry.extents.size() > 1)
        throw DiscImageError(file.path + " is a multi-extent file of " +
                             std::to_string(file.entry.extents.size()) + " extents");
    // The sizes must be equal because the directory record is not rewritten here. It also keeps
    // the subtraction of from below from wrapping, as each sector counted starts before the end of
    // bytes.
    if (bytes.size() != file.entry.size)
        throw DiscImageError("the new bytes number " + std::to_string(bytes.size()) + ", but " +
                             file.path + " in the image has " + std::to_string(file.entry.size) +
                             "; nothing was written");
    checkOutsideFileSystemAreas(reader, file);
    PutReport report;
    // Gathered even when sharing is allowed, since the report then names the files that changed
    // along with this one.
    report.sharers = sectorSharers(reader, file);
    if (!report.sharers.empty() && shared == SharedSectors::Refuse)
        throw DiscImageError(file.path + "'s " + extentSectors(file.entry.extents.front()) +
                             " are shared with " + listedNames(report.sharers, ", ") +
                             "; nothing was written (--shared-sectors writes them, and every "
                             "file that shares them changes)");
    // Only the file's own sectors are checked: those are the ones replaced.
    SectorReader checking(image);
    // Switched on before the first read, so that the codes are compared while the sectors still
    // hold their old bytes; the report takes the result at the end.
    checking.checkCodes();
    const Extent extent = file.entry.extents.front();
    const std::uint64_t count = sectorsOf(extent);
    const std::size_t sectorSize = reader.sectorSize();
    // Sized for the largest batch; a shorter last one uses only the front of it.
    std::vector<std::uint8_t> batch(std::min<std::uint64_t>(count, SectorsABatch) * sectorSize);
    std::array<std::uint8_t, UserDataSize> data{};
    for (std::uint64_t done = 0; done < count;) {
        const std::uint64_t sectors = std::min<std::uint64_t>(count - done, SectorsABatch);
        const std::span<std::uint8_t> span = std::span(batch).first(sectors * sectorSize);
        checking.readSectors(extent.sector + done, span);
        for (std::uint64_t i = 0; i < sectors; ++i) {
            const std::span<std::uint8_t> sector = span.subspan(i * sectorSize, sectorSize);
            const SectorKind kind = checking.blockKindOf(extent.sector + done + i, sector);
            const std::size_t dataOffset = userDataOffset(kind);
            // The old user bytes go in first and the new ones over them. With 5000 bytes the third
            // sector starts at 4096 and takes 904, so its last 1144 bytes keep their old values.
            std::copy_n(sector.begin() + static_cast<std::ptrdiff_t>(dataOffset), UserDataSize,
                        data.begin());
            const std::uint64_t from = (done + i) * UserDataSize;
            const std::size_t used = static_cast<std::size_t>(
                std::min<std::uint64_t>(bytes.size() - from, UserDataSize));
            bytes.readAt(from, std::span<std::uint8_t>(data).first(used));
            // A plain sector is nothing but user bytes, while a raw one also has codes that must
            // be made to fit the new data.
            if (kind == SectorKind::Plain2048)
                std::ranges::copy(data, sector.begin());
            else
                refillRawSector(sector.first<RawSectorSize>(), kind, data);
        }
        // A failed batch may be partly written. Writing it again from its first sector does no
        // harm, as the same bytes go to the same places, and if the single writes succeed the put
        // simply goes on.
        try {
            image.writeAt(reader.sectorOffset(extent.sector + done), span);
        } catch (const DiscImageError&) {
            // Again a sector at a time, to learn how many were written.
            for (std::uint64_t i = 0; i < sectors; ++i)
                writeSectorOfFile(image, reader, extent.sector + done + i,
                                  span.subspan(i * sectorSize, sectorSize), done + i, count);
        }
        done += sectors;
    }
    // Comes after the last batch and before the report, so a caller that gets a report knows that
    // the sync has returned too.
    image.sync();
    report.damaged = checking.damagedSectors();
    return report;
}

} // namespace margrove::disc
