#pragma once

#include "core/reflists/list_files.h"

#include <cstdint>
#include <string>
#include <vector>

namespace margrove {

// Everything a list file holds, found with the editor's own parsers: every
// entry that starts within the bytes read, whether or not a table takes it.
struct ListFileScan {
    ListFormat format = ListFormat::ByteStrings;
    std::int64_t fileSize = 0;
    std::size_t bytesRead = 0; // the file's first bytes, at most ListBufferSize

    // One of these holds the entries, by format. For the byte matrix each
    // byte read is an entry.
    std::vector<std::string> byteEntries;
    std::vector<std::u16string> wideEntries;
    std::vector<std::uint8_t> codes;

    // Where each string entry ends: the offset just past its terminator.
    // The last one may lie past bytesRead, in the zeros after the file's end.
    std::vector<std::size_t> entryEnds;

    // After the entries a string runs into the buffer's end unterminated.
    bool runsIntoBufferEnd = false;

    std::size_t entryCount() const;
};

// The scan of a buffer that holds the first bytes of a file of fileSize bytes.
ListFileScan scanListBuffer(const ListBuffer& buffer, std::int64_t fileSize, ListFormat format);

// Reads the file as the editor does (InOutError on failure) and scans it.
ListFileScan scanListFile(const std::string& path, ListFormat format);

// What loading a scanned file into a table of entriesTaken entries does.
struct ListLoadOutcome {
    std::size_t entriesFound = 0;
    std::size_t entriesTaken = 0;
    std::size_t entriesStored = 0; // entries 0 to entriesStored - 1 come from the file
    std::size_t bytesCut = 0;      // past the buffer: never read
    // A string runs into the buffer's end within the entries taken: the editor
    // drops it and leaves it and every later entry empty.
    bool dropsRunOnString = false;
    // Entries after the last one taken, the run-on string counted, and the
    // bytes they hold: read but never looked at.
    std::size_t entriesNotTaken = 0;
    std::size_t bytesNotTaken = 0;
    // The bytes of the last stored entry's end that lie past the file's end
    // and read as zero: its terminator (8-bit: 1; font: 1 to 3, the high byte
    // of its last unit included).
    std::size_t bytesPastEnd = 0;

    std::size_t entriesLeftEmpty() const { return entriesTaken - entriesStored; }
    // Every byte of the file reaches the table.
    bool loadsWhole() const { return bytesCut == 0 && !dropsRunOnString && bytesNotTaken == 0; }
};

ListLoadOutcome loadOutcome(const ListFileScan& scan, std::size_t entriesTaken);

} // namespace margrove
