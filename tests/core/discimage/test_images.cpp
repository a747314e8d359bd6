/*
 * Builds the disc images the tests work on and reads them back through xorriso, an independent
 * judge of their contents. Files are written to a temporary folder, xorriso packs them into a
 * 2048-byte image, and a raw layout is then framed from that image sector by sector. The helpers
 * share no state but the files on disk and hand each other paths. Record edits search and patch
 * the 2048-byte image, so they belong before the raw framing, which copies the image and does not
 * see later changes.
 */
#include "tests/core/discimage/test_images.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace margrove::testing {

namespace {

std::string patternBytes(std::size_t count, unsigned seed) {
    std::string bytes(count, '\0');
    // The i / 251 term breaks the period of 256 that the other two have, so that sectors differ:
    // with seed 1, byte 0 is 7 and byte 2048 is 15.
    for (std::size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<char>((i * 31 + seed * 7 + i / 251) & 0xFF);
    return bytes;
}

void run(const std::string& command) {
    // The callers silence xorriso's messages, so the command in the exception is the only trace of
    // what failed.
    if (std::system(command.c_str()) != 0)
        throw std::runtime_error("failed: " + command);
}

} // namespace

std::string sampleEventFile() {
    return std::string(MARGROVE_SAMPLES_DIR) + "/TEST.EVT";
}

std::string fileBytes(const std::string& path) {
    // A file that cannot be opened gives an empty string, just as an empty file does.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void patchFile(const std::string& path, std::uint64_t offset, const std::string& bytes) {
    // Opening for both reading and writing keeps the rest of the file; writing alone would
    // truncate it.
    std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
    file.seekp(static_cast<std::streamoff>(offset));
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void flipByte(const std::string& path, std::uint64_t offset) {
    // An offset past the end throws from at() before anything is written, so the file never grows
    // here.
    const char byte = fileBytes(path).at(offset);
    patchFile(path, offset, std::string(1, static_cast<char>(~byte)));
}

// Takes the first match in the whole image, so the identifier must occur there, and first in the
// record that is meant.
std::uint64_t recordOffset(const std::string& iso, const std::string& identifier) {
    // The identifier follows the record's 33 bytes of fixed fields.
    return fileBytes(iso).find(identifier) - 33;
}

void pointRecordAt(const std::string& iso, const std::string& identifier, std::uint32_t sector) {
    // The field holds the number little-endian, then big-endian: sector 300 (0x12C) becomes 2C 01
    // 00 00 00 00 01 2C.
    std::string both(8, '\0');
    for (int i = 0; i < 4; ++i) {
        both[i] = static_cast<char>(sector >> (8 * i));
        both[7 - i] = static_cast<char>(sector >> (8 * i));
    }
    // The extent follows two one-byte length fields. The record's data length stays as it was, so
    // the file keeps its size at the new place.
    patchFile(iso, recordOffset(iso, identifier) + 2, both);
}

std::string makeIsoImage(const TempFolder& folder) {
    folder.write("tree/EVENT/TEST.EVT", fileBytes(sampleEventFile()));
    folder.write("tree/README.TXT", "Margrove test image\n");
    folder.write("tree/EMPTY.TXT", "");
    folder.write("tree/DATA/SUB/A.BIN", patternBytes(100, 1));
    // frameImage relies on these two sizes: 6000 bytes fill three sectors and 4000 bytes two.
    folder.write("tree/DATA/STREAM.XA", patternBytes(6000, 2));
    folder.write("tree/DATA/MIXED.BIN", patternBytes(4000, 3));
    const std::string image = folder.file("image.iso");
    run("xorriso -outdev '" + image + "' -rockridge off -joliet off -map '" + folder.file("tree") +
        "' / -commit >/dev/null 2>&1");
    return image;
}

std::string makeTwinImage(const TempFolder& folder, bool joliet) {
    folder.write("twins/README.TXT", "Margrove test image\n");
    // 3000 bytes take two sectors, 2048 + 952. With B.BIN of equal size, pointing its record at
    // A.BIN's first sector makes both record the same extent.
    folder.write("twins/DATA/A.BIN", std::string(3000, 'A'));
    folder.write("twins/DATA/B.BIN", std::string(3000, 'B'));
    const std::string image = folder.file("twins.iso");
    run("xorriso -outdev '" + image + "' -rockridge off -joliet " + (joliet ? "on" : "off") +
        " -map '" + folder.file("twins") + "' / -commit >/dev/null 2>&1");
    return image;
}

void renameRecord(const std::string& iso, const std::string& identifier,
                  const std::string& renamed) {
    // The name is overwritten in place: a longer one would run into the bytes after it, a shorter
    // one would leave the old tail.
    if (renamed.size() != identifier.size())
        throw std::logic_error("a record is renamed only to a name of its length");
    patchFile(iso, recordOffset(iso, identifier) + 33, renamed);
}

std::vector<XorrisoFile> xorrisoListing(const std::string& image) {
    const std::string listing = image + ".listing";
    run("xorriso -indev '" + image + "' -find / -exec report_lba >'" + listing + "' 2>/dev/null");
    std::istringstream lines(fileBytes(listing));
    std::vector<XorrisoFile> files;
    for (std::string line; std::getline(lines, line);) {
        // File data lba:  0 ,       58 ,        3 ,     5000 , '/EVENT/TEST.EVT'
        if (!line.starts_with("File data lba:"))
            continue;
        unsigned session = 0;
        unsigned long long start = 0, blocks = 0, size = 0;
        // The scan stops before the path, which may hold spaces; the path is cut out below,
        // between the line's first and last quotes.
        if (std::sscanf(line.c_str(), "File data lba: %u , %llu , %llu , %llu ,", &session, &start,
                        &blocks, &size) != 4)
            throw std::runtime_error("unexpected xorriso line: " + line);
        const std::size_t quote = line.find('\'');
        files.push_back({line.substr(quote + 1, line.rfind('\'') - quote - 1),
                         static_cast<std::uint32_t>(start), size});
    }
    return files;
}

XorrisoFile xorrisoFile(const std::string& image, const std::string& path) {
    for (const XorrisoFile& file : xorrisoListing(image))
        if (file.path == path)
            return file;
    // Throwing keeps a missing file from passing for one at sector 0.
    throw std::runtime_error("xorriso does not list " + path);
}

std::string xorrisoExtract(const std::string& image, const std::string& path) {
    const std::string out = image + ".extracted";
    run("xorriso -osirrox on -indev '" + image + "' -extract '" + path + "' '" + out +
        "' >/dev/null 2>&1");
    std::string bytes = fileBytes(out);
    // Each extraction from an image uses the same name, so the file is cleared away for the next.
    std::filesystem::remove(out);
    return bytes;
}

std::string makeTestImage(const TempFolder& folder, TestLayout layout) {
    return frameImage(makeIsoImage(folder), layout);
}

std::string frameImage(const std::string& iso, TestLayout layout) {
    if (layout == TestLayout::Iso2048)
        return iso;
    // Both lookups throw when the file is missing, in Mode 1 too, so a raw layout needs an image
    // with the tree of makeIsoImage.
    const XorrisoFile stream = xorrisoFile(iso, "/DATA/STREAM.XA");
    const XorrisoFile mixed = xorrisoFile(iso, "/DATA/MIXED.BIN");
    const auto framingOf = [&](std::uint32_t lba) {
        if (layout == TestLayout::RawMode1)
            return Framing::Mode1;
        const bool form2 = (lba >= stream.firstSector && lba < stream.firstSector + 3) ||
                           lba == mixed.firstSector + 1;
        return form2 ? Framing::Mode2Form2 : Framing::Mode2Form1;
    };
    const std::string blocks = fileBytes(iso);
    // Replaces the file name only: "/t/image.iso" gives "/t/mode2.bin". Without a slash, rfind's
    // npos + 1 is 0 and the folder part is empty.
    const std::string raw = iso.substr(0, iso.rfind('/') + 1) +
                            (layout == TestLayout::RawMode1 ? "mode1.bin" : "mode2.bin");
    std::ofstream out(raw, std::ios::binary | std::ios::trunc);
    for (std::uint32_t lba = 0; lba * 2048 < blocks.size(); ++lba) {
        const auto* data = reinterpret_cast<const std::uint8_t*>(blocks.data()) + lba * 2048;
        // Each block grows from 2048 to 2352 bytes, so sector 16 moves from byte 32768 to byte
        // 37632. The image must be whole blocks, as a full 2048 bytes are read for each.
        const Sector sector = frameSector(lba, framingOf(lba), std::span(data, 2048));
        out.write(reinterpret_cast<const char*>(sector.data()), sector.size());
    }
    return raw;
}

} // namespace margrove::testing
