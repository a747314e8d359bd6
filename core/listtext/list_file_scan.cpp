/*
 * Splits a list file's first bytes into entries and works out what a table of a given size would
 * take from them. The scan notes where each string entry ends, and loadOutcome compares those
 * offsets with the bytes read to tell which bytes are stored, left over or missing.
 */
#include "core/listtext/list_file_scan.h"

#include <algorithm>
#include <memory>

namespace margrove {

namespace {

// Parses the whole buffer with room for as many entries as it can hold, then
// keeps the entries that start within the bytes read; the rest are only the
// zeros after the file's end.
template <typename Text, typename Parse>
void scanStrings(const ListBuffer& buffer, std::size_t unitBytes, Parse parse,
                 std::vector<Text>& entries, ListFileScan& scan) {
    // The shortest entry is a lone terminator of one unit, so this is the most the buffer can hold
    // and the parser never stops for want of room.
    std::vector<Text> all(ListBufferSize / unitBytes);
    const ListParseResult parsed = parse(buffer, std::span(all));
    std::size_t offset = 0;
    for (std::size_t i = 0; i < parsed.stored; ++i) {
        const std::size_t start = offset;
        // The terminator counts too. For the bytes "AB", 0, "C" at the file's end, the entries end
        // at 3 and 5 while 4 bytes were read, so the second ends 1 past the file.
        offset += (all[i].size() + 1) * unitBytes;
        // The loop goes on past the file's end because the check below needs the offset after the
        // last stored entry.
        if (start >= scan.bytesRead)
            continue;
        scan.entryEnds.push_back(offset);
        entries.push_back(std::move(all[i]));
    }
    // The parser also counts an entry that would start right at the buffer's
    // end as dropped; only a string that starts inside it runs on.
    scan.runsIntoBufferEnd = parsed.droppedUnterminated && offset < ListBufferSize;
}

} // namespace

std::size_t ListFileScan::entryCount() const {
    switch (format) {
    case ListFormat::ByteStrings:
        return byteEntries.size();
    case ListFormat::WideStrings:
        return wideEntries.size();
    case ListFormat::ByteMatrix:
        return codes.size();
    }
    return 0;
}

ListFileScan scanListBuffer(const ListBuffer& buffer, std::int64_t fileSize, ListFormat format) {
    ListFileScan scan;
    scan.format = format;
    scan.fileSize = fileSize;
    scan.bytesRead = static_cast<std::size_t>(
        std::clamp<std::int64_t>(fileSize, 0, static_cast<std::int64_t>(ListBufferSize)));
    switch (format) {
    case ListFormat::ByteStrings:
        scanStrings(buffer, 1, parseByteStringList, scan.byteEntries, scan);
        break;
    case ListFormat::WideStrings:
        scanStrings(buffer, 2, parseWideStringList, scan.wideEntries, scan);
        break;
    case ListFormat::ByteMatrix:
        // Sized before parsing, so that the codes cover the bytes read and none of the zeros after
        // them.
        scan.codes.resize(scan.bytesRead);
        parseByteMatrix(buffer, scan.codes);
        break;
    }
    return scan;
}

ListFileScan scanListFile(const std::string& path, ListFormat format) {
    auto buffer = std::make_unique<ListBuffer>();
    const std::int64_t size = readListFile(path, *buffer);
    return scanListBuffer(*buffer, size, format);
}

ListLoadOutcome loadOutcome(const ListFileScan& scan, std::size_t entriesTaken) {
    ListLoadOutcome outcome;
    outcome.entriesFound = scan.entryCount();
    outcome.entriesTaken = entriesTaken;
    outcome.entriesStored = std::min(outcome.entriesFound, entriesTaken);
    outcome.bytesCut = static_cast<std::size_t>(scan.fileSize) - scan.bytesRead;
    if (scan.format == ListFormat::ByteMatrix) {
        outcome.entriesNotTaken = outcome.entriesFound - outcome.entriesStored;
        outcome.bytesNotTaken = outcome.entriesNotTaken;
        return outcome;
    }

    // With room left the parser reaches the run-on string and drops it. With the table already
    // full it never gets that far, so the string counts as not taken instead.
    const bool roomLeft = outcome.entriesFound < entriesTaken;
    outcome.dropsRunOnString = scan.runsIntoBufferEnd && roomLeft;
    outcome.entriesNotTaken = outcome.entriesFound - outcome.entriesStored +
                              (scan.runsIntoBufferEnd && !roomLeft ? 1 : 0);
    const std::size_t storedEnd =
        outcome.entriesStored == 0 ? 0 : scan.entryEnds[outcome.entriesStored - 1];
    // An entry not taken starts at or after storedEnd and inside the bytes read, so the difference
    // cannot wrap. If the stored entries end at 10 of 14 bytes read, 4 bytes are not taken.
    if (outcome.entriesNotTaken > 0)
        outcome.bytesNotTaken = scan.bytesRead - storedEnd;
    else if (storedEnd > scan.bytesRead)
        outcome.bytesPastEnd = storedEnd - scan.bytesRead;
    return outcome;
}

} // namespace margrove
