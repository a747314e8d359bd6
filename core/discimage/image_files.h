#pragma once

#include "core/discimage/iso_volume.h"
#include "core/discimage/positioned_file.h"

#include <functional>
#include <string>
#include <string_view>

namespace margrove::disc {

// What a file's sectors are, as `image list` names them.
enum class FileKind { Plain2048, Mode1, Mode2Form1, Mode2Form2, Mixed };

// "2048", "mode1", "mode2-form1", "mode2-form2", "mixed".
std::string_view fileKindName(FileKind kind);

// The kind of the file's sectors: in a 2048-byte image Plain2048, or Form 2
// when its XA attributes say so; in a raw image the kind its sectors' headers
// share, or Mixed. A file without sectors has the kind of the sector that
// holds the volume descriptor. Raises DiscImageError for a sector outside the
// image or one that is not a data sector.
FileKind fileKind(const SectorReader& reader, const ImageEntry& file);

// Raises DiscImageError, saying why, unless the file's bytes are whole
// 2048-byte blocks that may be read and written in turn: not interleaved, and
// no Form 2 or mixed sectors.
void checkWholeBlocks(const SectorReader& reader, const ImageFileEntry& file);

// The sectors as a message lists them: "68 (EDC), 70 (parity)", at most
// MostListedNames of them.
std::string damagedSectorList(std::span<const DamagedSector> sectors);

// Passes the file's bytes to take, a sector's part at a time, in order; a
// reader that checks codes (checkCodes) keeps the damaged sectors, whose
// bytes are passed on as they are. The file must have passed
// checkWholeBlocks; read failures raise DiscImageError.
void readFileBytes(const SectorReader& reader, const ImageEntry& file,
                   const std::function<void(std::span<const std::uint8_t>)>& take);

// Whether a put may write sectors that other files share.
enum class SharedSectors { Refuse, Write };

// What a put found on its way.
struct PutReport {
    std::vector<DamagedSector> damaged; // sectors whose codes did not match their bytes before
    std::vector<std::string> sharers;   // the other files that changed too (sectorSharers)
};

// Replaces the file's bytes inside the image by bytes, in place: each of its
// sectors is read, given its new user bytes (beyond the file's end the old
// ones stay), has its EDC and parity recomputed when it is raw, and is
// written whole with one write; then the image is synced. Refuses, before
// writing anything, what checkWholeBlocks refuses, a multi-extent file,
// bytes of another size, a file whose sectors overlap the file system's own
// structures (checkOutsideFileSystemAreas), and, unless shared says Write, a
// file whose sectors other files share (sectorSharers), naming them.
// A failing write raises DiscImageError saying how many of the file's
// sectors were written.
PutReport writeFileBytes(PositionedFile& image, const SectorReader& reader,
                         const ImageFileEntry& file, const ByteSource& bytes, SharedSectors shared);

} // namespace margrove::disc
