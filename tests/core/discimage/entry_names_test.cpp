// One name for every file: an image whose folder holds two entries that look
// alike (two versions, two cases, identical identifiers) or a name holding a
// slash, listed, then looked up by the listed names and by looser ones.
#include "core/discimage/image_error.h"
#include "core/discimage/image_files.h"
#include "tests/core/discimage/test_images.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace margrove {
namespace {

// One lookup and its outcome. Success and refusal share the field found, so a single comparison
// covers both.
struct Lookup {
    const char* typed;
    const char* found; // the first byte of the file found, or the message of the refusal
};

// The new identifiers are as long as B.BIN;1, seven characters, so the renamed record keeps its
// length. The listed paths are compared in order.
struct NamesCase {
    const char* name;
    const char* renamed; // B.BIN;1's new identifier
    std::vector<std::string> listed;
    std::vector<Lookup> lookups;
};

class AlikeEntries : public ::testing::TestWithParam<NamesCase> {
protected:
    testing::TempFolder folder;
    std::string iso = testing::makeTwinImage(folder);
    // Members are initialised in the order they are declared: the image needs the folder, and both
    // sectors are looked up while B.BIN still has its own name. SetUp renames the record only
    // after that, so the order must stay.
    std::uint32_t a = testing::xorrisoFile(iso, "/DATA/A.BIN").firstSector;
    std::uint32_t b = testing::xorrisoFile(iso, "/DATA/B.BIN").firstSector;

    void SetUp() override { testing::renameRecord(iso, "B.BIN;1", GetParam().renamed); }

    // "@A" and "@B" in text stand for A.BIN's and B.BIN's first sectors.
    std::string withSectors(std::string text) const {
        // Each mark is replaced until none is left. The loop ends because the digits put in
        // contain no mark.
        for (const auto& [mark, sector] : {std::pair{"@A", a}, std::pair{"@B", b}})
            for (std::size_t at; (at = text.find(mark)) != std::string::npos;)
                text.replace(at, 2, std::to_string(sector));
        return text;
    }
};

TEST_P(AlikeEntries, AreListedSoThatEachListedNameSelectsItsEntry) {
    const disc::PositionedFile file(iso, disc::PositionedFile::Access::Read);
    const disc::SectorReader reader(file);
    std::vector<std::string> listed;
    for (const disc::ImageFileEntry& found : disc::listFiles(reader)) {
        listed.push_back(found.path);
        // Identical identifiers give the same path twice, and such a path cannot select one entry.
        // Only paths listed once are looked up again, and the first sector tells whether the
        // lookup reached the same entry.
        if (std::count(GetParam().listed.begin(), GetParam().listed.end(), found.path) == 1) {
            EXPECT_EQ(disc::findFile(reader, found.path).entry.firstSector(),
                      found.entry.firstSector())
                << found.path;
        }
    }
    EXPECT_EQ(listed, GetParam().listed);
}

TEST_P(AlikeEntries, AreFoundOnlyByANameThatSelectsOne) {
    const disc::PositionedFile file(iso, disc::PositionedFile::Access::Read);
    const disc::SectorReader reader(file);
    for (const Lookup& lookup : GetParam().lookups) {
        std::string found;
        try {
            const disc::ImageFileEntry entry = disc::findFile(reader, lookup.typed);
            std::uint8_t first = 0;
            // The names are alike by design, so the content tells which file was found: the result
            // is A or B.
            disc::readFileBytes(reader, entry.entry,
                                [&](std::span<const std::uint8_t> part) { first = part[0]; });
            found = std::string(1, static_cast<char>(first));
        } catch (const disc::DiscImageError& error) {
            // The refusal's text takes the place of the byte, so an unexpected refusal shows up as
            // a readable difference.
            found = error.what();
        }
        EXPECT_EQ(found, withSectors(lookup.found)) << lookup.typed;
    }
}

// An exact name wins over a looser match. In TwoCases, DATA/a.bin;1 selects B although A.BIN;1
// differs only in case, while data/A.bin;1 equals neither path and is refused with both
// candidates. In TwoVersions a name without a version fits both. The listing adds versions only
// where names would otherwise be alike, so README.TXT has none. A slash inside a name is listed as
// \x2F, since a plain one would be read as a folder separator.
INSTANTIATE_TEST_SUITE_P(
    Cases, AlikeEntries,
    ::testing::Values(
        NamesCase{"TwoVersions",
                  "A.BIN;2",
                  {"/DATA/A.BIN;1", "/DATA/A.BIN;2", "/README.TXT"},
                  {{"/DATA/A.BIN;1", "A"},
                   {"data/a.bin;2", "B"},
                   {"DATA/A.BIN;3",
                    "no file DATA/A.BIN;3 in the image; entries of /DATA: A.BIN;1 A.BIN;2"},
                   {"DATA/A.BIN",
                    "DATA/A.BIN matches 2 entries in the image, name one as the listing shows "
                    "it: /DATA/A.BIN;1 (sector @A), /DATA/A.BIN;2 (sector @B)"}}},
        NamesCase{"TwoCases",
                  "a.bin;1",
                  {"/DATA/A.BIN;1", "/DATA/a.bin;1", "/README.TXT"},
                  {{"DATA/A.BIN;1", "A"},
                   {"DATA/a.bin;1", "B"},
                   {"data/A.bin;1",
                    "data/A.bin;1 matches 2 entries in the image, name one as the listing shows "
                    "it: /DATA/A.BIN;1 (sector @A), /DATA/a.bin;1 (sector @B)"},
                   {"DATA/A.BIN",
                    "DATA/A.BIN matches 2 entries in the image, name one as the listing shows "
                    "it: /DATA/A.BIN;1 (sector @A), /DATA/a.bin;1 (sector @B)"}}},
        NamesCase{"IdenticalIdentifiers",
                  "A.BIN;1",
                  {"/DATA/A.BIN;1", "/DATA/A.BIN;1", "/README.TXT"},
                  {{"DATA/A.BIN;1",
                    "DATA/A.BIN;1 matches 2 entries in the image, name one as the listing shows "
                    "it: /DATA/A.BIN;1 (sector @A), /DATA/A.BIN;1 (sector @B)"}}},
        NamesCase{"ASlashInAName",
                  "A/B.B;1",
                  {"/DATA/A.BIN", "/DATA/A\\x2FB.B", "/README.TXT"},
                  {{"DATA/A\\x2FB.B", "B"},
                   {"data/a\\x2fb.b;1", "B"},
                   {"DATA/A.BIN", "A"},
                   {"DATA/A/B.B", "no file DATA/A/B.B in the image; entries of /DATA: A.BIN "
                                  "A\\x2FB.B"}}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace margrove
