#pragma once

#include "core/eventscript/instruction_set.h"
#include "core/eventscript/script_encoder.h"
#include "core/files/file_contents.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace margrove {

// The names of an unpacked folder's files besides the record texts.
inline constexpr std::string_view TailFileName = "tail.bin";
inline constexpr std::string_view PlatformFileName = "platform.txt";

// What ends the name of a record's text file: a script type of its own
// ("Margrove script"), so that desktops and text editors can tell it.
inline constexpr std::string_view RecordFileSuffix = ".mgs";

// What ended a record file's name before scripts had a type of their own.
inline constexpr std::string_view OldRecordFileSuffix = ".txt";

// The name of record index's text file: the index in upper-case hexadecimal,
// at least three digits, then ".txt" ("00A.txt", "1000.txt").
std::string recordFileName(std::size_t index);

// The record index a file name stands for when it is exactly a name that
// recordFileName gives; nothing for any other name.
std::optional<std::size_t> recordFileIndex(std::string_view name);

// True for a record file's name as earlier versions gave it: "00A.txt".
bool isOldRecordFileName(std::string_view name);

// The record index as record texts and diffs show it, with the event's UTF-8
// name after a blank when it has one ("00A Name"); control characters in the
// name are written as \xHH so that the label stays on one line.
std::string recordLabel(std::size_t index, std::string_view name);

// The comment line that heads a record's text: "; " and the label, then LF.
std::string recordHeaderLine(std::size_t index, std::string_view name);

// The record index that a script's first line (as textLines() gives it)
// names when it is a header line: ";", one or more blanks or tabs, three or
// more upper-case hexadecimal digits, then a blank or the line's end. Any
// other first line is a plain comment or a statement: nothing then, and
// nothing when the number does not fit.
std::optional<std::size_t> headerRecordIndex(std::string_view script);

// What is wrong with a script for record index whose header (see
// headerRecordIndex) names another record: "header names record 004 (4)";
// nothing when the header names index or there is no header.
std::optional<std::string> otherRecordsHeader(std::string_view script, std::size_t index);

// True when the script has no line but blank lines and comments: it would
// make a record of zeros.
bool holdsNoStatement(std::string_view script);

// The texts of an event file's records: the instruction set and the event
// names (UTF-8) of one set of tables, taken once for a whole file.
class EventFileText {
public:
    // Copies what it needs from tables; the code page must outlive the object.
    EventFileText(const ReferenceTableSet& tables, const AnsiCodePage& codePage);

    const InstructionSet& instructions() const { return instructions_; }
    // The event's name as UTF-8; empty when the names list has none for it.
    std::string_view eventName(std::size_t index) const;
    // "00A Name", as recordLabel gives it for this event.
    std::string label(std::size_t index) const;
    // The header line and then the decoded record, as unpack writes the file.
    std::string recordText(std::size_t index, std::span<const std::uint8_t> record) const;

private:
    InstructionSet instructions_;
    std::vector<std::string> names_;
};

// How an event file of fileSize bytes divides: its whole records, then the
// bytes after the last whole record.
struct EventFileLayout {
    std::size_t records = 0;
    std::size_t tailSize = 0;
};
EventFileLayout eventFileLayout(std::size_t fileSize, std::size_t recordSize);

// Gives every file of file's unpacked folder to write, in order: one record
// text per whole record, tail.bin when bytes follow the last whole record,
// then platform.txt, the folder's manifest (see FolderManifest).
void unpackEventFile(
    std::span<const std::uint8_t> file, bool isPSP, const EventFileText& text,
    const std::function<void(const std::string& name, std::string contents)>& write);

// The names of the files unpackEventFile gives for an event file of fileSize
// bytes, in the order it gives them.
std::vector<std::string> unpackedFileNames(std::size_t fileSize, bool isPSP);

// The record files of an unpacked folder, from its file names: how many
// records the run from 000.txt to the highest number stands for, and the
// gaps below it (first and last number without a file), in order.
struct RecordFileRun {
    std::size_t records = 0;
    std::vector<std::pair<std::size_t, std::size_t>> missing;
};
RecordFileRun recordFileRun(std::span<const std::string> names);

// What packEventFile calls for each script with faults: its record index,
// its text and every fault in it.
using ScriptFaults = std::function<void(std::size_t index, std::string_view script,
                                        std::span<const SourceError> errors)>;

// Encodes the scripts of records 0 to records - 1, each asked for in turn from
// readScript, and gives the event file's bytes to write as they are made: the
// records back to back, then tail. A script whose header names another record
// is at fault on its first line (a copy of another record's file, most
// likely), as put refuses it. The faults of each script go to report;
// after any fault nothing more is written, though every script is still read,
// and the answer is false.
bool packEventFile(std::size_t records,
                   const std::function<std::string(std::size_t index)>& readScript,
                   std::string_view tail, const InstructionSet& instructions,
                   std::size_t recordSize, const ScriptFaults& report, const ContentsSink& write);

// Puts record in place of record index of file, keeping every other byte;
// false, with file unchanged, when file does not hold that whole record.
bool replaceRecord(std::string& file, std::size_t index, std::span<const std::uint8_t> record);

} // namespace margrove
