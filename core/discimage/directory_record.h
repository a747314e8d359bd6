#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace margrove::disc {

// A run of whole sectors that holds a file's bytes or a folder's records.
struct Extent {
    std::uint32_t sector = 0; // the first sector of the data
    std::uint32_t length = 0; // in bytes
};

// One directory record (ECMA-119, 9.1) with the CD-ROM XA attributes of its
// system use field.
struct DirectoryRecord {
    std::size_t recordLength = 0;
    std::string identifier; // as stored: ";1" included, "\0" and "\1" for the folder and its parent
    Extent extent;          // after any extended attribute record
    bool isDirectory = false;
    bool continues = false;   // multi-extent: the file goes on in the next record
    bool interleaved = false; // file unit size or gap set, or XA's interleaved attribute
    bool xaForm2 = false;     // XA attributes mark the file's sectors as Form 2
};

// Parses the record at the front of bytes (its length byte first). Raises
// DiscImageError when its lengths do not fit bytes or each other, or when a
// field recorded in both byte orders differs between them.
DirectoryRecord parseDirectoryRecord(std::span<const std::uint8_t> bytes);

} // namespace margrove::disc
