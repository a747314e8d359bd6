// The file system's own structures, which a put never writes: a directory
// record pointed at each of them is refused, naming it, and nothing written.
#include "core/discimage/file_system_areas.h"
#include "core/discimage/image_error.h"
#include "core/discimage/image_files.h"
#include "tests/core/discimage/test_images.h"

#include <gtest/gtest.h>

namespace margrove {
namespace {

// Returns the refusal's message, or an empty string if the file lies clear of every area. The
// image is opened for reading only, so this check cannot change it.
std::string overlapError(const std::string& image, const std::string& path) {
    const disc::PositionedFile file(image, disc::PositionedFile::Access::Read);
    const disc::SectorReader reader(file);
    try {
        disc::checkOutsideFileSystemAreas(reader, disc::findFile(reader, path));
    } catch (const disc::DiscImageError& error) {
        return error.what();
    }
    return "";
}

// Both ends of a range are inclusive, so 54-54 is one sector. The list is not sorted by sector:
// the path tables at 54 and 55 come before the directories at 50 to 53, and the refusal messages
// follow the same order. The numbers depend on the tree that makeIsoImage builds, so changing that
// tree moves them.
TEST(FileSystemAreas, AreTheSystemAreaDescriptorsPathTablesAndEveryDirectory) {
    const testing::TempFolder folder;
    const std::string iso = testing::makeIsoImage(folder);
    const disc::PositionedFile file(iso, disc::PositionedFile::Access::Read);
    std::string listed;
    for (const disc::FileSystemArea& area : disc::fileSystemAreas(disc::SectorReader(file)))
        listed +=
            area.name + ' ' + std::to_string(area.first) + '-' + std::to_string(area.last) + '\n';
    EXPECT_EQ(listed, "the system area 0-15\n"
                      "the volume descriptors 16-17\n"
                      "the type L path table 54-54\n"
                      "the type M path table 55-55\n"
                      "the directory / 50-50\n"
                      "the directory /DATA 51-51\n"
                      "the directory /DATA/SUB 52-52\n"
                      "the directory /EVENT 53-53\n");
}

struct OverlapCase {
    const char* name;
    const char* path;
    std::uint32_t sector; // where the file's record is pointed
    const char* message;
};

class Overlaps : public ::testing::TestWithParam<OverlapCase> {};

// The check is first called by itself to compare its message. Then a put is tried on the same
// image, which shows that writeFileBytes refuses such a file too, and does so before its first
// write.
TEST_P(Overlaps, AreRefusedNamingTheAreaAndNothingIsWritten) {
    const testing::TempFolder folder;
    const std::string iso = testing::makeIsoImage(folder);
    const std::string path = GetParam().path;
    // The record is found by its identifier, the last part of the path with its version:
    // /DATA/SUB/A.BIN gives A.BIN;1.
    testing::pointRecordAt(iso, path.substr(path.rfind('/') + 1) + ";1", GetParam().sector);
    EXPECT_EQ(overlapError(iso, path), GetParam().message);

    const std::string before = testing::fileBytes(iso);
    disc::PositionedFile image(iso, disc::PositionedFile::Access::ReadWrite);
    const disc::SectorReader reader(image);
    const disc::ImageFileEntry found = disc::findFile(reader, path);
    // As many bytes as the file has, so the put cannot be refused for a wrong size instead.
    const std::vector<std::uint8_t> zeros(found.entry.size);
    // SharedSectors::Write is passed instead of Refuse, so the refusal cannot come from that
    // option: the file system's areas are kept from being written under either value.
    EXPECT_THROW(disc::writeFileBytes(image, reader, found, disc::MemoryBytes(zeros),
                                      disc::SharedSectors::Write),
                 disc::DiscImageError);
    EXPECT_EQ(testing::fileBytes(iso), before);
}

// The last sector is the first plus the number of blocks less one. TEST.EVT has 4096000 bytes, or
// 2000 blocks of 2048, so from sector 10 it reaches 10 + 2000 - 1 = 2009 and meets all eight
// areas. MIXED.BIN takes two sectors, so from 17 only its first one overlaps, and one shared
// sector is enough for a refusal.
INSTANTIATE_TEST_SUITE_P(
    Cases, Overlaps,
    ::testing::Values(
        OverlapCase{"SystemArea", "/README.TXT", 3,
                    "/README.TXT's sectors 3 to 3 overlap the system area (sectors 0 to 15); "
                    "nothing was written"},
        OverlapCase{"VolumeDescriptor", "/README.TXT", 16,
                    "/README.TXT's sectors 16 to 16 overlap the volume descriptors (sectors 16 "
                    "to 17); nothing was written"},
        OverlapCase{"RootDirectory", "/README.TXT", 50,
                    "/README.TXT's sectors 50 to 50 overlap the directory / (sectors 50 to 50); "
                    "nothing was written"},
        OverlapCase{"Subdirectory", "/DATA/SUB/A.BIN", 52,
                    "/DATA/SUB/A.BIN's sectors 52 to 52 overlap the directory /DATA/SUB (sectors "
                    "52 to 52); nothing was written"},
        OverlapCase{"TypeLPathTable", "/README.TXT", 54,
                    "/README.TXT's sectors 54 to 54 overlap the type L path table (sectors 54 to "
                    "54); nothing was written"},
        OverlapCase{"TypeMPathTable", "/README.TXT", 55,
                    "/README.TXT's sectors 55 to 55 overlap the type M path table (sectors 55 to "
                    "55); nothing was written"},
        OverlapCase{"PastTheDescriptors", "/DATA/MIXED.BIN", 17,
                    "/DATA/MIXED.BIN's sectors 17 to 18 overlap the volume descriptors (sectors "
                    "16 to 17); nothing was written"},
        OverlapCase{"ManyAtOnce", "/EVENT/TEST.EVT", 10,
                    "/EVENT/TEST.EVT's sectors 10 to 2009 overlap the system area (sectors 0 to "
                    "15), the volume descriptors (sectors 16 to 17), the type L path table "
                    "(sectors 54 to 54), the type M path table (sectors 55 to 55), the directory "
                    "/ (sectors 50 to 50), the directory /DATA (sectors 51 to 51), the directory "
                    "/DATA/SUB (sectors 52 to 52), the directory /EVENT (sectors 53 to 53); "
                    "nothing was written"}),
    [](const auto& info) { return std::string(info.param.name); });

// The counterpart to the cases above: with its record left alone, a file passes the check, so the
// check does not refuse everything.
TEST(Overlaps, NoneForAFileInItsOwnSectors) {
    const testing::TempFolder folder;
    EXPECT_EQ(overlapError(testing::makeIsoImage(folder), "EVENT/TEST.EVT"), "");
}

} // namespace
} // namespace margrove
