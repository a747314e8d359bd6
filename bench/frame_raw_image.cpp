// margrove-frame-raw-image ISO RAW: writes RAW, the raw Mode 2 Form 1 image
// of the 2048-byte image ISO, each sector with its sync, BCD address header,
// XA subheader, EDC and parity; for the image put speed script.
#include "core/discimage/positioned_file.h"
#include "core/discimage/raw_sector.h"

#include <array>
#include <cstdio>
#include <exception>
#include <fstream>

using namespace margrove::disc;

namespace {

std::uint8_t bcd(unsigned value) {
    return static_cast<std::uint8_t>((value / 10) * 16 + value % 10);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: margrove-frame-raw-image ISO RAW\n", stderr);
        return 2;
    }
    try {
        const PositionedFile iso(argv[1], PositionedFile::Access::Read);
        std::ofstream raw(argv[2], std::ios::binary | std::ios::trunc);
        std::array<std::uint8_t, UserDataSize> data{};
        std::array<std::uint8_t, RawSectorSize> sector{};
        for (std::uint64_t lba = 0; lba < iso.size() / UserDataSize; ++lba) {
            iso.readAt(lba * UserDataSize, data);
            sector.fill(0);
            std::fill_n(sector.begin() + 1, 10, std::uint8_t{0xFF});
            const std::uint64_t frames = lba + 150; // the first track's pregap
            sector[12] = bcd(static_cast<unsigned>(frames / (60 * 75)));
            sector[13] = bcd(static_cast<unsigned>(frames / 75 % 60));
            sector[14] = bcd(static_cast<unsigned>(frames % 75));
            sector[15] = 2;
            sector[18] = sector[22] = 0x08; // data, Form 1
            refillRawSector(sector, SectorKind::Mode2Form1, data);
            raw.write(reinterpret_cast<const char*>(sector.data()), sector.size());
        }
        if (!raw.flush())
            throw std::runtime_error(std::string(argv[2]) + ": cannot write");
    } catch (const std::exception& error) {
        std::fprintf(stderr, "margrove-frame-raw-image: %s\n", error.what());
        return 1;
    }
    return 0;
}
