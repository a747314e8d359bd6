#pragma once

#include "core/discimage/byte_source.h"
#include "core/discimage/raw_sector.h"
#include "core/discimage/sector.h"

#include <vector>

namespace margrove::disc {

// A raw sector whose stored codes do not match its bytes.
struct DamagedSector {
    std::uint64_t sector = 0;
    SectorCodes codes = SectorCodes::EdcDiffers;
};

// How an image stores its sectors.
enum class ImageLayout { Sectors2048, Raw2352 };

// Reads an image's sectors by number through positioned reads.
class SectorReader {
public:
    // Takes the layout from the source's size and the sync pattern of sector
    // 16 (where the volume descriptors start): raw 2352-byte sectors when the
    // size is a multiple of 2352 and that sector is a Mode 1 or Mode 2 data
    // sector, 2048-byte sectors when the size is a multiple of 2048. Raises
    // DiscImageError when neither fits. The source must outlive the reader.
    explicit SectorReader(const ByteSource& source);

    ImageLayout layout() const { return layout_; }
    std::size_t sectorSize() const;
    std::uint64_t sectorCount() const { return sectorCount_; }
    std::uint64_t sectorOffset(std::uint64_t sector) const { return sector * sectorSize(); }

    // The sector's kind: Plain2048 for a 2048-byte image, otherwise from its
    // raw header. A sector outside the image or one that is not a Mode 1 or
    // Mode 2 data sector raises DiscImageError.
    SectorKind kindAt(std::uint64_t sector) const;
    // Reads the whole sector (2048 or 2352 bytes) into out, which has room
    // for RawSectorSize bytes; returns its kind as kindAt does.
    SectorKind readSector(std::uint64_t sector, RawSector out) const;
    // Reads the whole sector as readSector does; a Form 2 sector, which holds
    // no 2048-byte block, raises DiscImageError as kindAt's failures do.
    SectorKind readBlockSector(std::uint64_t sector, RawSector out) const;
    // Reads the whole sectors from first on that out has room for, in one
    // read: out.size() must be a multiple of sectorSize(). A sector outside
    // the image raises DiscImageError.
    void readSectors(std::uint64_t first, std::span<std::uint8_t> out) const;
    // The kind of a sector read by readSectors, from its bytes (sectorSize()
    // of them), as kindAt gives it.
    SectorKind kindOf(std::uint64_t sector, std::span<const std::uint8_t> bytes) const;
    // The kind of a sector read by readSectors, checked as readBlockSector
    // checks the sectors it reads.
    SectorKind blockKindOf(std::uint64_t sector, std::span<const std::uint8_t> bytes) const;
    // From now on, checks the codes of each raw sector that readBlockSector
    // (and so readUserData) reads, as checkSectorCodes does, and keeps each
    // one whose codes do not match for damagedSectors.
    void checkCodes() { checkingCodes_ = true; }
    // The sectors read since checkCodes whose codes do not match, each once,
    // in the order first read.
    const std::vector<DamagedSector>& damagedSectors() const { return damaged_; }
    // The sector's 2048 user bytes; a Form 2 sector, which holds no such
    // block, raises DiscImageError as kindAt's failures do.
    void readUserData(std::uint64_t sector, std::span<std::uint8_t, UserDataSize> out) const;

private:
    void checkInside(std::uint64_t sector) const;
    SectorKind rawKind(std::uint64_t sector, std::span<const std::uint8_t> head) const;

    const ByteSource& source_;
    ImageLayout layout_ = ImageLayout::Sectors2048;
    std::uint64_t sectorCount_ = 0;
    bool checkingCodes_ = false;
    // What the reads found, not what the reader is: reads stay const.
    mutable std::vector<DamagedSector> damaged_;
};

} // namespace margrove::disc
