// Files that share sectors: a put of one is refused, naming the others, and
// writes nothing, unless sharing is allowed; then every sharer changes and is
// named. A Joliet name of the file itself shares nothing.
#include "core/discimage/image_error.h"
#include "core/discimage/image_files.h"
#include "core/discimage/shared_sectors.h"
#include "tests/core/discimage/test_images.h"

#include <gtest/gtest.h>

namespace margrove {
namespace {

const std::string PrimaryB = "B.BIN;1";
// Joliet's identifiers are UCS-2, big-endian; xorriso gives them no version.
const std::string JolietB("\0B\0.\0B\0I\0N", 10);

struct ShareCase {
    const char* name;
    bool joliet;
    std::string pointed;    // the identifier of the record pointed into A.BIN's sectors, if any
    std::uint32_t into = 0; // the sector of A.BIN that it is pointed at
    const char* put;
    const char* sharers; // "@A" and "@B" for A.BIN's two sectors, "@C" for the next
};

class SharedSectors : public ::testing::TestWithParam<ShareCase> {
protected:
    testing::TempFolder folder;
    std::string iso = testing::makeTwinImage(folder, GetParam().joliet);
    std::uint32_t a = testing::xorrisoFile(iso, "/DATA/A.BIN").firstSector;

    void SetUp() override {
        if (!GetParam().pointed.empty())
            testing::pointRecordAt(iso, GetParam().pointed, a + GetParam().into);
    }

    std::string expectedSharers() const {
        std::string text = GetParam().sharers;
        for (const auto& [mark, sector] :
             {std::pair{"@A", a}, std::pair{"@B", a + 1}, std::pair{"@C", a + 2}})
            for (std::size_t at; (at = text.find(mark)) != std::string::npos;)
                text.replace(at, 2, std::to_string(sector));
        return text;
    }

    std::string put(disc::SharedSectors shared, std::vector<std::string>& sharers) {
        disc::PositionedFile image(iso, disc::PositionedFile::Access::ReadWrite);
        const disc::SectorReader reader(image);
        const std::string bytes(3000, 'N');
        try {
            sharers = disc::writeFileBytes(
                          image, reader, disc::findFile(reader, GetParam().put),
                          disc::MemoryBytes(std::span(
                              reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size())),
                          shared)
                          .sharers;
        } catch (const disc::DiscImageError& error) {
            return error.what();
        }
        return "";
    }
};

TEST_P(SharedSectors, AreTheOtherFilesThatOverlapIt) {
    const disc::PositionedFile image(iso, disc::PositionedFile::Access::Read);
    const disc::SectorReader reader(image);
    std::string named;
    for (const std::string& sharer :
         disc::sectorSharers(reader, disc::findFile(reader, GetParam().put)))
        named += (named.empty() ? "" : ", ") + sharer;
    EXPECT_EQ(named, expectedSharers());
}

TEST_P(SharedSectors, RefuseThePutAndWriteNothing) {
    const std::string before = testing::fileBytes(iso);
    std::vector<std::string> sharers;
    const std::string error = put(disc::SharedSectors::Refuse, sharers);
    if (expectedSharers().empty()) {
        EXPECT_EQ(error, "");
        EXPECT_EQ(testing::xorrisoExtract(iso, "/DATA/A.BIN"), std::string(3000, 'N'));
        return;
    }
    EXPECT_EQ(error, "/DATA/A.BIN's sectors " + std::to_string(a) + " to " + std::to_string(a + 1) +
                         " are shared with " + expectedSharers() +
                         "; nothing was written (--shared-sectors writes them, and every file "
                         "that shares them changes)");
    EXPECT_EQ(testing::fileBytes(iso), before);
}

TEST_P(SharedSectors, WhenAllowedChangeEverySharerAndNameThem) {
    std::vector<std::string> sharers;
    EXPECT_EQ(put(disc::SharedSectors::Write, sharers), "");
    std::string named;
    for (const std::string& sharer : sharers)
        named += (named.empty() ? "" : ", ") + sharer;
    EXPECT_EQ(named, expectedSharers());
    EXPECT_EQ(testing::xorrisoExtract(iso, "/DATA/A.BIN"), std::string(3000, 'N'));
    // B.BIN's primary record, which xorriso does not read when the image has
    // a Joliet tree.
    const disc::PositionedFile image(iso, disc::PositionedFile::Access::Read);
    const disc::SectorReader reader(image);
    std::string b;
    disc::readFileBytes(reader, disc::findFile(reader, "DATA/B.BIN").entry,
                        [&](std::span<const std::uint8_t> part) {
                            b.append(reinterpret_cast<const char*>(part.data()), part.size());
                        });
    if (GetParam().pointed != PrimaryB)
        EXPECT_EQ(b, std::string(3000, 'B'));
    else if (GetParam().into == 0)
        EXPECT_EQ(b, std::string(3000, 'N'));
    else
        EXPECT_EQ(b.substr(0, 952), std::string(952, 'N'));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SharedSectors,
    ::testing::Values(
        ShareCase{"NoneShared", false, "", 0, "DATA/A.BIN", ""},
        ShareCase{"JolietNameOfItself", true, "", 0, "DATA/A.BIN", ""},
        ShareCase{"AnotherFile", false, PrimaryB, 0, "DATA/A.BIN",
                  "the file /DATA/B.BIN (sectors @A to @B)"},
        ShareCase{"AnotherFileAndItsJolietName", true, PrimaryB, 0, "DATA/A.BIN",
                  "the file /DATA/B.BIN (sectors @A to @B)"},
        ShareCase{"AnotherFilePartly", false, PrimaryB, 1, "DATA/A.BIN",
                  "the file /DATA/B.BIN (sectors @B to @C)"},
        // Recording A.BIN's very sectors, it would be A.BIN's own Joliet name.
        ShareCase{"AJolietFile", true, JolietB, 1, "DATA/A.BIN",
                  "a file of the supplementary volume descriptor at sector 17 (sectors @B to "
                  "@C)"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace margrove
