#pragma once

#include "support/temp_folder.h"
#include "tests/core/discimage/plain_sector_codes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace margrove::testing {

// The layouts the tests make: xorriso's 2048-byte image and its raw framings.
enum class TestLayout { Iso2048, RawMode1, RawMode2 };

// A file as xorriso reports it (-find / -exec report_lba).
struct XorrisoFile {
    std::string path;
    std::uint32_t firstSector = 0;
    std::uint64_t size = 0;

    bool operator==(const XorrisoFile&) const = default;
};

// The sample event file the build makes (4,096,000 bytes).
std::string sampleEventFile();

// Makes, in folder, a 2048-byte image with xorriso holding EVENT/TEST.EVT
// (the sample event file), README.TXT, EMPTY.TXT, DATA/SUB/A.BIN,
// DATA/STREAM.XA and DATA/MIXED.BIN, and returns its path.
std::string makeIsoImage(const TempFolder& folder);

// Makes, in folder, a 2048-byte image with xorriso holding README.TXT,
// DATA/A.BIN (3000 bytes of 'A') and DATA/B.BIN (3000 bytes of 'B'), and
// returns its path: B.BIN's record is there to be renamed or moved. With
// joliet, the image has a Joliet tree too, whose files record the same
// sectors as the primary tree's.
std::string makeTwinImage(const TempFolder& folder, bool joliet = false);

// Gives the directory record whose identifier is identifier another one of
// the same length, in place.
void renameRecord(const std::string& iso, const std::string& identifier,
                  const std::string& renamed);

// xorriso's own listing of the image's files.
std::vector<XorrisoFile> xorrisoListing(const std::string& image);

// Returns the image of layout made from the 2048-byte image iso: iso itself,
// or a raw image in iso's folder (named after the layout) that frames every
// sector with the plain implementation; in Mode 2, DATA/STREAM.XA is in
// Form 2 sectors and the second sector of DATA/MIXED.BIN too, the rest in
// Form 1.
std::string frameImage(const std::string& iso, TestLayout layout);

// makeIsoImage, then frameImage.
std::string makeTestImage(const TempFolder& folder, TestLayout layout);

// The first sector and size xorriso gives for path in image.
XorrisoFile xorrisoFile(const std::string& image, const std::string& path);

// The bytes of the file at path in image, as xorriso reads them.
std::string xorrisoExtract(const std::string& image, const std::string& path);

// The bytes of a file as a string.
std::string fileBytes(const std::string& path);

// Writes bytes over the file's bytes at offset, in place.
void patchFile(const std::string& path, std::uint64_t offset, const std::string& bytes);

// Inverts the bits of the file's byte at offset, in place.
void flipByte(const std::string& path, std::uint64_t offset);

// The byte offset in the 2048-byte image iso of the directory record whose
// identifier is identifier ("README.TXT;1").
std::uint64_t recordOffset(const std::string& iso, const std::string& identifier);

// Points that directory record's extent at sector, in both byte orders.
void pointRecordAt(const std::string& iso, const std::string& identifier, std::uint32_t sector);

} // namespace margrove::testing
