// The reader and writer over images that xorriso made and the plain helper
// framed: the listing against xorriso's, lookups, put then get, every written
// sector against the plain codes, and each refusal.
#include "core/discimage/image_error.h"
#include "core/discimage/image_files.h"
#include "support/file_size_limit.h"
#include "tests/core/discimage/test_images.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>

namespace margrove {
namespace {

using testing::TestLayout;

// The bytes depend on the position alone, so a second call with the same size gives the same
// content and tests need not keep the first string. Byte 0 is 17 >> 3 = 2, byte 1 is 148 >> 3 =
// 18.
std::string newBytes(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 131 + 17) >> 3);
    return bytes;
}

// Reads a file in the steps of a get: look it up, check its blocks, then join the parts as they
// arrive. The check comes before the read, so a file it refuses throws before any byte is
// gathered.
std::string getFile(const std::string& image, const std::string& path) {
    const disc::PositionedFile file(image, disc::PositionedFile::Access::Read);
    const disc::SectorReader reader(file);
    const disc::ImageFileEntry found = disc::findFile(reader, path);
    disc::checkWholeBlocks(reader, found);
    std::string bytes;
    disc::readFileBytes(reader, found.entry, [&](std::span<const std::uint8_t> part) {
        bytes.append(reinterpret_cast<const char*>(part.data()), part.size());
    });
    return bytes;
}

// The reader and the writer work on the same open image. The lookup is done before writeFileBytes
// is entered, so a path that is not found throws with nothing written.
void putFile(const std::string& image, const std::string& path, const std::string& source) {
    disc::PositionedFile file(image, disc::PositionedFile::Access::ReadWrite);
    const disc::SectorReader reader(file);
    const disc::PositionedFile bytes(source, disc::PositionedFile::Access::Read);
    disc::writeFileBytes(file, reader, disc::findFile(reader, path), bytes,
                         disc::SharedSectors::Refuse);
}

// Returns the refusal's message, or an empty string after a put that went through. Only
// DiscImageError is caught; any other exception leaves the function and fails the test.
std::string putError(const std::string& image, const std::string& path, const std::string& source) {
    try {
        putFile(image, path, source);
    } catch (const disc::DiscImageError& error) {
        return error.what();
    }
    return "";
}

class ImageLayouts : public ::testing::TestWithParam<TestLayout> {
protected:
    // The folder has to be declared first, because the image is made in it. The sector size turns
    // a sector number into a byte offset: 2048 in a plain image, 2352 in a raw one.
    testing::TempFolder folder;
    std::string image = testing::makeTestImage(folder, GetParam());
    std::size_t sectorSize = GetParam() == TestLayout::Iso2048 ? 2048 : 2352;
};

TEST_P(ImageLayouts, ListAgreesWithXorriso) {
    std::vector<testing::XorrisoFile> ours;
    const disc::PositionedFile file(image, disc::PositionedFile::Access::Read);
    for (const disc::ImageFileEntry& found : disc::listFiles(disc::SectorReader(file)))
        ours.push_back({found.path, found.entry.firstSector(), found.entry.size});
    // The expected listing is taken from the plain image for all three layouts, since framing
    // changes the size of a sector but not its number.
    std::vector<testing::XorrisoFile> theirs = testing::xorrisoListing(folder.file("image.iso"));
    const auto byPath = [](const auto& a, const auto& b) { return a.path < b.path; };
    // The two listings may come in different orders, so both are sorted by path before they are
    // compared.
    std::ranges::sort(ours, byPath);
    std::ranges::sort(theirs, byPath);
    EXPECT_EQ(ours, theirs);
    // Without this count, two empty listings would agree and the test would pass.
    EXPECT_EQ(theirs.size(), 6u);
}

TEST_P(ImageLayouts, PutThenGetGivesTheFileAndChangesOnlyItsSectors) {
    const std::string before = testing::fileBytes(image);
    const std::string sample = testing::fileBytes(testing::sampleEventFile());
    std::string changed = sample;
    // Reversing the sample changes its content but keeps its size, which a put requires.
    std::reverse(changed.begin(), changed.end());
    const std::string source = folder.write("changed.evt", changed);

    putFile(image, "EVENT/TEST.EVT", source);
    EXPECT_EQ(getFile(image, "/EVENT/TEST.EVT"), changed);

    const testing::XorrisoFile where =
        testing::xorrisoFile(folder.file("image.iso"), "/EVENT/TEST.EVT");
    const std::size_t from = where.firstSector * sectorSize;
    // Rounds up to whole sectors: 4096000 bytes give (4096000 + 2047) / 2048 = 2000, which span
    // 2000 * 2352 = 4704000 bytes of a raw image.
    const std::size_t to = from + (sample.size() + 2047) / 2048 * sectorSize;
    const std::string after = testing::fileBytes(image);
    ASSERT_EQ(after.size(), before.size());
    EXPECT_TRUE(std::equal(after.begin(), after.begin() + from, before.begin()));
    EXPECT_TRUE(std::equal(after.begin() + to, after.end(), before.begin() + to));
    // A plain image has no codes to check, but xorriso can read it, which confirms the put without
    // using the reader under test.
    if (GetParam() == TestLayout::Iso2048) {
        EXPECT_EQ(testing::xorrisoExtract(image, "/EVENT/TEST.EVT"), changed);
        return;
    }
    // Sync and header, and in Mode 2 the subheader, stay as they were.
    const std::size_t kept = GetParam() == TestLayout::RawMode1 ? 16 : 24;
    // Each written sector is checked by itself. ASSERT stops at the first bad one, so a fault
    // common to all does not print 2000 failures.
    for (std::size_t at = from; at < to; at += 2352) {
        testing::Sector sector;
        std::copy_n(after.begin() + at, 2352, sector.begin());
        ASSERT_EQ(testing::sectorCodeFaults(sector), "") << "sector at byte " << at;
        ASSERT_EQ(after.substr(at, kept), before.substr(at, kept)) << "at byte " << at;
    }
}

TEST_P(ImageLayouts, FindsPathsWithoutRegardToCaseSlashOrVersion) {
    const std::string expected = testing::fileBytes(folder.file("tree/DATA/SUB/A.BIN"));
    for (const char* path : {"DATA/SUB/A.BIN", "/data/sub/a.bin;1", "Data/Sub/A.Bin"})
        EXPECT_EQ(getFile(image, path), expected) << path;
    EXPECT_EQ(getFile(image, "readme.txt"), "Margrove test image\n");
}

TEST_P(ImageLayouts, AMissingPathNamesTheDeepestFolderAndItsEntries) {
    try {
        getFile(image, "/DATA/SUB/NONE.BIN");
        // Reached only if the lookup did not throw; without it the test would pass when a missing
        // file was found.
        FAIL() << "found";
    } catch (const disc::DiscImageError& error) {
        EXPECT_STREQ(error.what(),
                     "no file /DATA/SUB/NONE.BIN in the image; entries of /DATA/SUB: A.BIN");
    }
}

TEST_P(ImageLayouts, AFileOfAnotherSizeIsRefusedAndNothingWritten) {
    const std::string before = testing::fileBytes(image);
    // One byte short of 4096000 still rounds up to 2000 sectors, so the refusal has to compare
    // bytes, not sectors.
    const std::string source = folder.write("short.evt", newBytes(4095999));
    EXPECT_EQ(putError(image, "EVENT/TEST.EVT", source),
              "the new bytes number 4095999, but /EVENT/TEST.EVT in the image has 4096000; "
              "nothing was written");
    EXPECT_EQ(testing::fileBytes(image), before);
}

TEST_P(ImageLayouts, AWriteThatFailsMidwaySaysHowFarItGotAndAgainCompletesIt) {
    const testing::XorrisoFile where =
        testing::xorrisoFile(folder.file("image.iso"), "/EVENT/TEST.EVT");
    // The source is written before the limit exists, so that only the put runs into it.
    const std::string source = folder.write("new.evt", newBytes(4096000));
    {
        // Writes may reach only the end of the file's first sector.
        const testing::FileSizeLimit limit((where.firstSector + 1) * sectorSize);
        const std::string error = putError(image, "EVENT/TEST.EVT", source);
        EXPECT_NE(error.find("1 of the file's 2000 sectors were written; running the same put "
                             "again completes it"),
                  std::string::npos)
            << error;
    }
    // The limit ended with the block above, so the same put now runs to the end over the partly
    // written file.
    putFile(image, "EVENT/TEST.EVT", source);
    EXPECT_EQ(getFile(image, "EVENT/TEST.EVT"), newBytes(4096000));
}

// Gives each layout a readable test name. A new layout needs its own case here, because googletest
// does not accept the empty name returned at the end.
std::string layoutName(const ::testing::TestParamInfo<TestLayout>& info) {
    switch (info.param) {
    case TestLayout::Iso2048:
        return "Iso2048";
    case TestLayout::RawMode1:
        return "RawMode1";
    case TestLayout::RawMode2:
        return "RawMode2";
    }
    return "";
}

INSTANTIATE_TEST_SUITE_P(All, ImageLayouts,
                         ::testing::Values(TestLayout::Iso2048, TestLayout::RawMode1,
                                           TestLayout::RawMode2),
                         layoutName);

// MIXED.BIN goes on in the next record, STREAM.XA's, which takes its name.
void makeMixedMultiExtent(const std::string& iso) {
    // Byte 25 of a directory record holds the file flags, where 0x80 says that the file goes on in
    // the next record. The identifier starts at byte 33, and both names have 11 characters, so the
    // second record keeps its length. This line must run first: after the next one, two records
    // are called MIXED.BIN;1.
    testing::patchFile(iso, testing::recordOffset(iso, "MIXED.BIN;1") + 25, "\x80");
    testing::patchFile(iso, testing::recordOffset(iso, "STREAM.XA;1") + 33, "MIXED.BIN;1");
}

struct DamageCase {
    const char* name;
    TestLayout layout;
    std::size_t byteInSector; // the byte of the file's third sector that is flipped
    disc::SectorCodes codes;
};

class DamagedSectors : public ::testing::TestWithParam<DamageCase> {
protected:
    testing::TempFolder folder;
    std::string image = testing::makeTestImage(folder, GetParam().layout);
    // The third sector is the first plus 2, so there are intact sectors on both sides and exactly
    // one may be reported.
    std::uint64_t damaged =
        testing::xorrisoFile(folder.file("image.iso"), "/EVENT/TEST.EVT").firstSector + 2;

    // The factor 2352 fits raw images only, so a case with the plain layout would flip a byte in
    // the wrong place.
    void SetUp() override { testing::flipByte(image, damaged * 2352 + GetParam().byteInSector); }
};

TEST_P(DamagedSectors, AreNamedByTheReadWhichPassesTheirBytesOnAsRead) {
    const disc::PositionedFile file(image, disc::PositionedFile::Access::Read);
    disc::SectorReader reader(file);
    // Asks the reader to compare the codes. It has to come before the read, since the damaged
    // sectors are collected while sectors are read.
    reader.checkCodes();
    std::string bytes;
    disc::readFileBytes(reader, disc::findFile(reader, "EVENT/TEST.EVT").entry,
                        [&](std::span<const std::uint8_t> part) {
                            bytes.append(reinterpret_cast<const char*>(part.data()), part.size());
                        });
    const std::vector<disc::DamagedSector>& found = reader.damagedSectors();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].sector, damaged);
    EXPECT_EQ(found[0].codes, GetParam().codes);
    const std::size_t dataOffset = GetParam().layout == TestLayout::RawMode1 ? 16 : 24;
    // The user bytes are taken straight from the image, past the 16 or 24 bytes in front of them.
    // The third block of the file, at 2 * 2048, must equal them even where the flip hit a user
    // byte: damage is reported, not repaired or left out.
    const std::string raw = testing::fileBytes(image).substr(damaged * 2352 + dataOffset, 2048);
    EXPECT_EQ(bytes.substr(2 * 2048, 2048), raw);
}

TEST_P(DamagedSectors, AreNamedByThePutWhichGivesThemNewCodes) {
    const std::string source = folder.write("new.evt", newBytes(4096000));
    disc::PositionedFile file(image, disc::PositionedFile::Access::ReadWrite);
    const disc::SectorReader reader(file);
    const disc::PositionedFile bytes(source, disc::PositionedFile::Access::Read);
    // The put returns the damage it found although checkCodes was not called on this reader. The
    // codes reported are those from before the write; the checks below show that the sector is
    // sound afterwards and holds the new bytes.
    const std::vector<disc::DamagedSector> found =
        disc::writeFileBytes(file, reader, disc::findFile(reader, "EVENT/TEST.EVT"), bytes,
                             disc::SharedSectors::Refuse)
            .damaged;
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].sector, damaged);
    EXPECT_EQ(found[0].codes, GetParam().codes);
    testing::Sector sector;
    const std::string after = testing::fileBytes(image);
    std::copy_n(after.begin() + static_cast<std::ptrdiff_t>(damaged * 2352), 2352, sector.begin());
    EXPECT_EQ(testing::sectorCodeFaults(sector), "");
    EXPECT_EQ(getFile(image, "EVENT/TEST.EVT"), newBytes(4096000));
}

// Mode 1: user bytes 16-2063, EDC 2064-2067; Form 1: user bytes 24-2071, EDC
// 2072-2075; P parity from 2076, Q parity from 2248 in both.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedSectors,
    ::testing::Values(
        DamageCase{"Mode1UserByte", TestLayout::RawMode1, 100, disc::SectorCodes::EdcDiffers},
        DamageCase{"Mode1Edc", TestLayout::RawMode1, 2065, disc::SectorCodes::EdcDiffers},
        DamageCase{"Mode1PParity", TestLayout::RawMode1, 2080, disc::SectorCodes::ParityDiffers},
        DamageCase{"Mode1QParity", TestLayout::RawMode1, 2351, disc::SectorCodes::ParityDiffers},
        DamageCase{"Form1UserByte", TestLayout::RawMode2, 24, disc::SectorCodes::EdcDiffers},
        DamageCase{"Form1Subheader", TestLayout::RawMode2, 17, disc::SectorCodes::EdcDiffers},
        DamageCase{"Form1Edc", TestLayout::RawMode2, 2075, disc::SectorCodes::EdcDiffers},
        DamageCase{"Form1QParity", TestLayout::RawMode2, 2300, disc::SectorCodes::ParityDiffers}),
    [](const auto& info) { return std::string(info.param.name); });

// The folder /EVENT (sector 53) damaged past its records: the lookup still
// finds the file, and a reader that checks codes names the folder's sector.
TEST(DamagedSectors, OfAFolderOnThePathAreNamedToo) {
    const testing::TempFolder folder;
    const std::string image = testing::makeTestImage(folder, TestLayout::RawMode2);
    // Sector 53 starts at 53 * 2352 = 124656; 24 more bytes lead to its user data, and 2000 of
    // those are skipped, giving 126680.
    testing::flipByte(image, 53 * 2352 + 24 + 2000);
    const disc::PositionedFile file(image, disc::PositionedFile::Access::Read);
    disc::SectorReader reader(file);
    reader.checkCodes();
    // The bytes themselves are dropped, as the read serves only to have the sectors checked. The
    // lookup shares this reader, which is how the folder's sector gets into the list.
    disc::readFileBytes(reader, disc::findFile(reader, "EVENT/TEST.EVT").entry,
                        [](std::span<const std::uint8_t>) {});
    ASSERT_EQ(reader.damagedSectors().size(), 1u);
    EXPECT_EQ(reader.damagedSectors()[0].sector, 53u);
    EXPECT_EQ(reader.damagedSectors()[0].codes, disc::SectorCodes::EdcDiffers);
}

TEST(DamagedSectorList, NamesEachSectorWithTheCodeThatDiffers) {
    const std::vector<disc::DamagedSector> sectors = {{68, disc::SectorCodes::EdcDiffers},
                                                      {70, disc::SectorCodes::ParityDiffers}};
    EXPECT_EQ(disc::damagedSectorList(sectors), "68 (EDC), 70 (parity)");
}

// damageIso changes the plain image before it is framed, so the raw sectors are built over the
// change. damageImage changes the framed result, where bytes outside the user data can be reached
// too. A null pointer leaves that step out.
struct RefusalCase {
    const char* name;
    TestLayout layout;
    const char* path;
    void (*damageIso)(const std::string& iso);
    void (*damageImage)(const std::string& iso, const std::string& image);
    const char* message;
};

class Refusals : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(Refusals, SayWhyAndWriteNothing) {
    const testing::TempFolder folder;
    const std::string iso = testing::makeIsoImage(folder);
    if (GetParam().damageIso != nullptr)
        GetParam().damageIso(iso);
    const std::string image = testing::frameImage(iso, GetParam().layout);
    if (GetParam().damageImage != nullptr)
        GetParam().damageImage(iso, image);
    const std::string before = testing::fileBytes(image);
    // This is the size of TEST.EVT. MIXED.BIN is far smaller, yet its cases expect the message
    // about its sectors or extents, so those are checked before the size.
    const std::string source = folder.write("new.bin", newBytes(4096000));
    EXPECT_EQ(putError(image, GetParam().path, source), GetParam().message);
    EXPECT_EQ(testing::fileBytes(image), before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Refusals,
    ::testing::Values(
        RefusalCase{"Form2", TestLayout::RawMode2, "DATA/STREAM.XA", nullptr, nullptr,
                    "/DATA/STREAM.XA lies in Mode 2 Form 2 sectors (a stream such as audio or "
                    "video), which have no 2048-byte blocks and no parity"},
        RefusalCase{"Mixed", TestLayout::RawMode2, "DATA/MIXED.BIN", nullptr, nullptr,
                    "/DATA/MIXED.BIN lies in sectors of mixed kinds, Form 2 among them"},
        RefusalCase{
            "Interleaved", TestLayout::Iso2048, "EVENT/TEST.EVT",
            [](const std::string& iso) {
                // Bytes 26 and 27 of a directory record hold the file unit size and the interleave
                // gap; values other than zero mark the file as interleaved.
                testing::patchFile(iso, testing::recordOffset(iso, "TEST.EVT;1") + 26, "\x01\x02");
            },
            nullptr, "/EVENT/TEST.EVT is interleaved: its sectors alternate with another file's"},
        RefusalCase{"MultiExtent", TestLayout::Iso2048, "DATA/MIXED.BIN", makeMixedMultiExtent,
                    nullptr, "/DATA/MIXED.BIN is a multi-extent file of 2 extents"},
        RefusalCase{"UnknownSector", TestLayout::RawMode1, "EVENT/TEST.EVT", nullptr,
                    [](const std::string& iso, const std::string& image) {
                        const auto file = testing::xorrisoFile(iso, "/EVENT/TEST.EVT");
                        // Byte 3 lies in the 12-byte sync pattern that opens a raw sector, so this
                        // sector is no longer recognised. It is the file's sixth: 63 + 5 = 68, the
                        // number in the message.
                        testing::patchFile(image, (file.firstSector + 5) * 2352 + 3, "?");
                    },
                    "sector 68 is not a Mode 1 or Mode 2 data sector"}),
    [](const auto& info) { return std::string(info.param.name); });

// The same file that a put refuses can be read: the bytes of both records are joined in record
// order, giving MIXED.BIN's content followed by STREAM.XA's.
TEST(MultiExtentFile, IsReadExtentByExtent) {
    const testing::TempFolder folder;
    const std::string iso = testing::makeIsoImage(folder);
    makeMixedMultiExtent(iso);
    EXPECT_EQ(getFile(iso, "DATA/MIXED.BIN"),
              folder.read("tree/DATA/MIXED.BIN") + folder.read("tree/DATA/STREAM.XA"));
}

TEST(ImageLayout, AFileOfNeitherSectorSizeIsRefused) {
    const testing::TempFolder folder;
    // 40000 is a multiple of neither size: 19 * 2048 = 38912 leaves 1088 bytes, and 17 * 2352 =
    // 39984 leaves 16.
    const disc::PositionedFile file(folder.write("x.iso", std::string(40000, '\0')),
                                    disc::PositionedFile::Access::Read);
    EXPECT_THROW(disc::SectorReader{file}, disc::DiscImageError);
}

} // namespace
} // namespace margrove
