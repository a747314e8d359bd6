#include "core/discimage/raw_sector.h"

#include "core/discimage/edc.h"
#include "core/discimage/sector_parity.h"

#include <algorithm>
#include <array>
#include <stdexcept>

namespace margrove::disc {

namespace {

constexpr std::array<std::uint8_t, SyncSize> Sync = {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                                     0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};
constexpr std::size_t ModeByte = 15;
constexpr std::size_t SubmodeByte = 18;
constexpr std::uint8_t Form2Bit = 0x20;
constexpr std::size_t HeaderSize = 4;      // address (3 bytes) and mode
constexpr std::size_t ParityOffset = 2076; // the P parity, then Q, to the end, in either kind

void writeEdc(RawSector sector, std::size_t from, std::size_t to) {
    const std::uint32_t edc = edcChecksum(sector.subspan(from, to - from));
    for (std::size_t i = 0; i < 4; ++i)
        sector[to + i] = static_cast<std::uint8_t>(edc >> (8 * i));
}

} // namespace

std::optional<SectorKind> rawSectorKind(std::span<const std::uint8_t, RawSectorHeadSize> head) {
    if (!std::equal(Sync.begin(), Sync.end(), head.begin()))
        return std::nullopt;
    switch (head[ModeByte]) {
    case 1:
        return SectorKind::Mode1;
    case 2:
        return (head[SubmodeByte] & Form2Bit) != 0 ? SectorKind::Mode2Form2
                                                   : SectorKind::Mode2Form1;
    default:
        return std::nullopt;
    }
}

std::size_t userDataOffset(SectorKind kind) {
    switch (kind) {
    case SectorKind::Plain2048:
        return 0;
    case SectorKind::Mode1:
        return Mode1DataOffset;
    case SectorKind::Mode2Form1:
    case SectorKind::Mode2Form2:
        return Mode2DataOffset;
    }
    return 0;
}

void refillRawSector(RawSector sector, SectorKind kind, UserData data) {
    const std::size_t dataOffset = userDataOffset(kind);
    const std::size_t edcOffset = dataOffset + UserDataSize;
    if (kind == SectorKind::Mode1) {
        std::ranges::copy(data, sector.begin() + dataOffset);
        writeEdc(sector, 0, edcOffset);
        std::fill_n(sector.begin() + edcOffset + 4, 8, std::uint8_t{0});
        writeSectorParity(sector);
    } else if (kind == SectorKind::Mode2Form1) {
        std::ranges::copy(data, sector.begin() + dataOffset);
        writeEdc(sector, Mode1DataOffset, edcOffset);
        // Form 1 parity treats the header as zero, so that a sector keeps
        // its parity wherever it is written.
        std::array<std::uint8_t, HeaderSize> header{};
        std::copy_n(sector.begin() + SyncSize, HeaderSize, header.begin());
        std::fill_n(sector.begin() + SyncSize, HeaderSize, std::uint8_t{0});
        writeSectorParity(sector);
        std::ranges::copy(header, sector.begin() + SyncSize);
    } else {
        throw std::logic_error("only Mode 1 and Mode 2 Form 1 sectors carry parity");
    }
}

SectorCodes checkSectorCodes(ConstRawSector sector, SectorKind kind) {
    std::array<std::uint8_t, RawSectorSize> fresh{};
    std::ranges::copy(sector, fresh.begin());
    const std::size_t dataOffset = userDataOffset(kind);
    refillRawSector(fresh, kind, sector.subspan(dataOffset).first<UserDataSize>());
    const std::size_t edcOffset = dataOffset + UserDataSize;
    if (!std::equal(sector.begin() + edcOffset, sector.begin() + edcOffset + 4,
                    fresh.begin() + edcOffset))
        return SectorCodes::EdcDiffers;
    if (!std::equal(sector.begin() + ParityOffset, sector.end(), fresh.begin() + ParityOffset))
        return SectorCodes::ParityDiffers;
    return SectorCodes::Match;
}

} // namespace margrove::disc
