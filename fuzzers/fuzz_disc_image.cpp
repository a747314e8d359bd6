// The disc image reader over an image built in memory from the input: its
// bytes become the user data of sectors 16 on (where the volume descriptors
// start) in a 2048-byte image or in a raw image of Mode 1, Mode 2 Form 1 or
// Form 2 sectors. Every file listed is either refused with DiscImageError or
// reads back with exactly its recorded size; the same bytes also go through
// the cue sheet reader as text, and each listed path through the lookup,
// which selects that file or refuses.

#include "core/discimage/byte_source.h"
#include "core/discimage/cue_sheet.h"
#include "core/discimage/image_error.h"
#include "core/discimage/image_files.h"
#include "core/discimage/raw_sector.h"
#include "fuzzers/fuzz_support.h"

#include <array>
#include <fuzzer/FuzzedDataProvider.h>
#include <vector>

using namespace margrove;
using margrove::fuzzing::require;

namespace {

constexpr std::size_t FirstDescriptor = 16;

using RawSector = std::array<std::uint8_t, disc::RawSectorSize>;

RawSector rawSector(disc::SectorKind kind, std::span<const std::uint8_t, disc::UserDataSize> data) {
    RawSector sector{};
    std::fill_n(sector.begin() + 1, 10, std::uint8_t{0xFF});
    sector[15] = kind == disc::SectorKind::Mode1 ? 1 : 2;
    if (kind == disc::SectorKind::Mode2Form2) {
        sector[18] = sector[22] = 0x20;
        std::ranges::copy(data, sector.begin() + disc::Mode2DataOffset);
    } else {
        disc::refillRawSector(sector, kind, data);
    }
    return sector;
}

// The sectors before the descriptors hold zeros: each kind's is made once,
// since its parity would cost as much as the input's sectors.
const RawSector& zeroSector(disc::SectorKind kind) {
    static const std::array<std::uint8_t, disc::UserDataSize> zeros{};
    static const RawSector mode1 = rawSector(disc::SectorKind::Mode1, zeros);
    static const RawSector mode2Form1 = rawSector(disc::SectorKind::Mode2Form1, zeros);
    return kind == disc::SectorKind::Mode1 ? mode1 : mode2Form1;
}

std::vector<std::uint8_t> buildImage(FuzzedDataProvider& input) {
    const int layout = input.ConsumeIntegralInRange<int>(0, 3);
    const std::uint8_t form2Mask = input.ConsumeIntegral<std::uint8_t>();
    std::vector<std::uint8_t> user(FirstDescriptor * disc::UserDataSize, 0);
    const std::string rest = input.ConsumeRemainingBytesAsString();
    user.insert(user.end(), rest.begin(), rest.end());
    user.resize((user.size() + disc::UserDataSize - 1) / disc::UserDataSize * disc::UserDataSize);
    if (layout == 0)
        return user;
    std::vector<std::uint8_t> image;
    for (std::size_t at = 0; at < user.size(); at += disc::UserDataSize) {
        const std::size_t number = at / disc::UserDataSize;
        disc::SectorKind kind =
            layout == 1 ? disc::SectorKind::Mode1 : disc::SectorKind::Mode2Form1;
        if (layout == 3 && number > FirstDescriptor && ((form2Mask >> (number % 8)) & 1) != 0)
            kind = disc::SectorKind::Mode2Form2;
        const RawSector& sector =
            number < FirstDescriptor
                ? zeroSector(kind)
                : rawSector(kind, std::span(user).subspan(at).first<disc::UserDataSize>());
        image.insert(image.end(), sector.begin(), sector.end());
    }
    return image;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        disc::firstDataTrackFile(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const disc::DiscImageError&) {
    }

    FuzzedDataProvider input(data, size);
    const std::vector<std::uint8_t> image = buildImage(input);
    const disc::MemoryBytes bytes(image);
    try {
        const disc::SectorReader reader(bytes);
        for (const disc::ImageFileEntry& file : disc::listFiles(reader)) {
            require(!file.entry.isDirectory && !file.entry.extents.empty(),
                    "a listed file is a file with an extent");
            try {
                disc::fileKind(reader, file.entry);
                disc::checkWholeBlocks(reader, file);
                std::uint64_t read = 0;
                disc::readFileBytes(reader, file.entry, [&](std::span<const std::uint8_t> part) {
                    read += part.size();
                });
                require(read == file.entry.size, "a file reads back with its recorded size");
                require(disc::findFile(reader, file.path).entry.firstSector() ==
                            file.entry.firstSector(),
                        "a listed path selects its own file");
            } catch (const disc::DiscImageError&) {
            }
        }
    } catch (const disc::DiscImageError&) {
    }
    return 0;
}
