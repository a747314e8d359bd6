#include "core/discimage/sector_reader.h"

#include "core/discimage/image_error.h"
#include "core/discimage/raw_sector.h"

#include <algorithm>
#include <array>
#include <string>

namespace margrove::disc {

namespace {

constexpr std::uint64_t FirstVolumeDescriptor = 16;

bool rawSectorAt(const ByteSource& source, std::uint64_t sector) {
    std::array<std::uint8_t, RawSectorHeadSize> head{};
    source.readAt(sector * RawSectorSize, head);
    return rawSectorKind(head).has_value();
}

} // namespace

SectorReader::SectorReader(const ByteSource& source) : source_(source) {
    const std::uint64_t size = source.size();
    const std::uint64_t needed = FirstVolumeDescriptor + 1;
    if (size % RawSectorSize == 0 && size >= needed * RawSectorSize &&
        rawSectorAt(source, FirstVolumeDescriptor)) {
        layout_ = ImageLayout::Raw2352;
        sectorCount_ = size / RawSectorSize;
    } else if (size % UserDataSize == 0 && size >= needed * UserDataSize) {
        layout_ = ImageLayout::Sectors2048;
        sectorCount_ = size / UserDataSize;
    } else {
        throw DiscImageError("not a disc image of 2048-byte or raw 2352-byte sectors (" +
                             std::to_string(size) + " bytes)");
    }
}

std::size_t SectorReader::sectorSize() const {
    return layout_ == ImageLayout::Raw2352 ? RawSectorSize : UserDataSize;
}

void SectorReader::checkInside(std::uint64_t sector) const {
    if (sector >= sectorCount_)
        throw DiscImageError("sector " + std::to_string(sector) + " lies beyond the image's " +
                             std::to_string(sectorCount_) + " sectors");
}

SectorKind SectorReader::rawKind(std::uint64_t sector, std::span<const std::uint8_t> head) const {
    const auto kind = rawSectorKind(head.first<RawSectorHeadSize>());
    if (!kind)
        throw DiscImageError("sector " + std::to_string(sector) +
                             " is not a Mode 1 or Mode 2 data sector");
    return *kind;
}

SectorKind SectorReader::kindAt(std::uint64_t sector) const {
    checkInside(sector);
    if (layout_ == ImageLayout::Sectors2048)
        return SectorKind::Plain2048;
    std::array<std::uint8_t, RawSectorHeadSize> head{};
    source_.readAt(sectorOffset(sector), head);
    return rawKind(sector, head);
}

SectorKind SectorReader::readSector(std::uint64_t sector, RawSector out) const {
    readSectors(sector, out.first(sectorSize()));
    return kindOf(sector, out);
}

SectorKind SectorReader::readBlockSector(std::uint64_t sector, RawSector out) const {
    readSectors(sector, out.first(sectorSize()));
    return blockKindOf(sector, out.first(sectorSize()));
}

void SectorReader::readSectors(std::uint64_t first, std::span<std::uint8_t> out) const {
    const std::uint64_t count = out.size() / sectorSize();
    checkInside(first);
    if (count > 1)
        checkInside(first + count - 1);
    source_.readAt(sectorOffset(first), out);
}

SectorKind SectorReader::kindOf(std::uint64_t sector, std::span<const std::uint8_t> bytes) const {
    return layout_ == ImageLayout::Sectors2048 ? SectorKind::Plain2048 : rawKind(sector, bytes);
}

SectorKind SectorReader::blockKindOf(std::uint64_t sector,
                                     std::span<const std::uint8_t> bytes) const {
    const SectorKind kind = kindOf(sector, bytes);
    if (kind == SectorKind::Mode2Form2)
        throw DiscImageError("sector " + std::to_string(sector) +
                             " is a Form 2 sector, without a 2048-byte block");
    if (checkingCodes_ && kind != SectorKind::Plain2048) {
        const SectorCodes codes = checkSectorCodes(bytes.first<RawSectorSize>(), kind);
        const bool known = std::ranges::any_of(
            damaged_, [&](const DamagedSector& damaged) { return damaged.sector == sector; });
        if (codes != SectorCodes::Match && !known)
            damaged_.push_back({sector, codes});
    }
    return kind;
}

void SectorReader::readUserData(std::uint64_t sector,
                                std::span<std::uint8_t, UserDataSize> out) const {
    std::array<std::uint8_t, RawSectorSize> whole{};
    const SectorKind kind = readBlockSector(sector, whole);
    std::copy_n(whole.begin() + static_cast<std::ptrdiff_t>(userDataOffset(kind)), UserDataSize,
                out.begin());
}

} // namespace margrove::disc
