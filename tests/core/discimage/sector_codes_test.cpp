// The table-driven EDC and P/Q parity against the plain implementation of
// the test, on the zero sector and on random ones of both framings.
#include "core/discimage/edc.h"
#include "core/discimage/raw_sector.h"
#include "tests/core/discimage/plain_sector_codes.h"

#include <gtest/gtest.h>
#include <random>

namespace margrove {
namespace {

using testing::Framing;
using testing::Sector;

TEST(Edc, GivesThePublishedCheckValue) {
    const std::string nine = "123456789";
    const auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(nine.data()), nine.size());
    // Both implementations are held to the constant itself; the later tests only compare one with
    // the other, which two equal mistakes would pass.
    EXPECT_EQ(disc::edcChecksum(bytes), 0x6EC2EDC4u);
    EXPECT_EQ(testing::plainEdc(bytes), 0x6EC2EDC4u);
}

TEST(Edc, AgreesWithTheBitwiseCrcOnRandomBytes) {
    std::mt19937 random(7);
    // Lengths 1 and 5 are less than one 16-byte step. 2064 is what Mode 1's EDC covers, 12 sync, 4
    // header and 2048 data bytes; 2332 is Form 2's 8 subheader and 2324 data bytes, and leaves 12
    // bytes after 145 whole steps.
    for (std::size_t length : {0u, 1u, 5u, 2064u, 2332u}) {
        std::vector<std::uint8_t> bytes(length);
        for (auto& byte : bytes)
            byte = static_cast<std::uint8_t>(random());
        EXPECT_EQ(disc::edcChecksum(bytes), testing::plainEdc(bytes)) << length;
    }
}

// The table folds 16 bytes a step: every length around one or two steps, from
// every start within a step, ends in the same register as the bitwise CRC.
TEST(Edc, AgreesAroundItsStepFromEveryStart) {
    std::mt19937 random(9);
    std::vector<std::uint8_t> bytes(64);
    for (auto& byte : bytes)
        byte = static_cast<std::uint8_t>(random());
    // Lengths 14 and 15 stay below one step, 16 and 32 are whole steps, and 34 leaves two bytes
    // over. The furthest part ends at 15 + 34 = 49, inside the 64 bytes.
    for (std::size_t start = 0; start < 16; ++start)
        for (std::size_t length = 14; length <= 34; ++length) {
            const auto part = std::span(bytes).subspan(start, length);
            EXPECT_EQ(disc::edcChecksum(part), testing::plainEdc(part)) << start << '+' << length;
        }
}

struct ParityCase {
    const char* name;
    Framing framing;
    disc::SectorKind kind;
    bool zeroData;
};

class SectorParity : public ::testing::TestWithParam<ParityCase> {};

// The core refills a sector framed by the plain helper around other data;
// the result must be the plain helper's framing of the new data.
TEST_P(SectorParity, MatchesThePlainImplementation) {
    std::mt19937 random(11);
    // The address is covered by the Mode 1 codes: with the 150 frames added, sector 0 is 00:02:00,
    // sector 16 is 00:02:16 and sector 333000 is 74:02:00.
    for (std::uint32_t lba : {0u, 16u, 333000u}) {
        std::array<std::uint8_t, 2048> before{};
        std::array<std::uint8_t, 2048> data{};
        for (auto& byte : before)
            byte = static_cast<std::uint8_t>(random());
        if (!GetParam().zeroData)
            for (auto& byte : data)
                byte = static_cast<std::uint8_t>(random());
        // The old data is random even when the new is zero, so that EDC or parity left over from
        // it does not match the new framing.
        Sector sector = testing::frameSector(lba, GetParam().framing, before);
        disc::refillRawSector(sector, GetParam().kind, data);
        EXPECT_EQ(sector, testing::frameSector(lba, GetParam().framing, data)) << lba;
        EXPECT_EQ(testing::sectorCodeFaults(sector), "") << lba;
    }
}

// Form 2 has no case here, as its sectors carry no P and Q parity to check.
INSTANTIATE_TEST_SUITE_P(
    Framings, SectorParity,
    ::testing::Values(
        ParityCase{"Mode1Zero", Framing::Mode1, disc::SectorKind::Mode1, true},
        ParityCase{"Mode1Random", Framing::Mode1, disc::SectorKind::Mode1, false},
        ParityCase{"Form1Zero", Framing::Mode2Form1, disc::SectorKind::Mode2Form1, true},
        ParityCase{"Form1Random", Framing::Mode2Form1, disc::SectorKind::Mode2Form1, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SectorParity, EveryCodewordOfAFramedSectorIsCheckedAndAFaultShows) {
    std::array<std::uint8_t, 2048> data{};
    data[100] = 0x5A;
    Sector sector = testing::frameSector(20, Framing::Mode1, data);
    // Two byte planes of 43 P and 26 Q codewords make 138; a shorter list would leave part of the
    // sector unchecked.
    EXPECT_EQ(testing::codewords(sector, false).size(), 2u * (43 + 26));
    // Byte 700 is user data, which starts at byte 16 in Mode 1, so the flipped bit no longer fits
    // the stored EDC.
    sector[700] ^= 1;
    EXPECT_NE(testing::sectorCodeFaults(sector), "");
}

struct KindCase {
    const char* name;
    Framing framing;
    disc::SectorKind kind;
};

class RawSectorKinds : public ::testing::TestWithParam<KindCase> {};

TEST_P(RawSectorKinds, ComeFromTheModeByteAndTheSubheader) {
    const Sector sector =
        testing::frameSector(16, GetParam().framing, std::array<std::uint8_t, 2048>{});
    EXPECT_EQ(disc::rawSectorKind(std::span(sector).first<disc::RawSectorHeadSize>()),
              GetParam().kind);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, RawSectorKinds,
    ::testing::Values(KindCase{"Mode1", Framing::Mode1, disc::SectorKind::Mode1},
                      KindCase{"Form1", Framing::Mode2Form1, disc::SectorKind::Mode2Form1},
                      KindCase{"Form2", Framing::Mode2Form2, disc::SectorKind::Mode2Form2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RawSectorKinds, NoSyncOrAnotherModeIsNoDataSector) {
    Sector sector = testing::frameSector(16, Framing::Mode1, std::array<std::uint8_t, 2048>{});
    sector[15] = 0;
    EXPECT_FALSE(disc::rawSectorKind(std::span(sector).first<disc::RawSectorHeadSize>()));
    // The mode goes back to 1 first, so that the broken sync alone causes the second refusal; byte
    // 5 is one of the sync's ten 0xFF bytes.
    sector[15] = 1;
    sector[5] = 0;
    EXPECT_FALSE(disc::rawSectorKind(std::span(sector).first<disc::RawSectorHeadSize>()));
}

} // namespace
} // namespace margrove
