#pragma once

#include "core/base/source_error.h"
#include "core/listtext/list_file_scan.h"
#include "core/platform/ansi_code_page.h"

#include <stdexcept>
#include <string>
#include <string_view>

namespace margrove {

// The editable text form of a list file: UTF-8, one entry a line, each line
// ended by LF. Within a line a backslash starts an escape:
//   \\  a backslash        \n \r \t  a line feed, carriage return or tab
//   \xHH   8-bit lists: the byte HH, for bytes the code page cannot show
//   \uXXXX the UTF-16 unit XXXX (font: kept as it is, lone surrogates too)
//   \z     ends the last line only: the file ends there, without the entry's
//          terminator (the zero after the file's end ends it)
//   \xHH   font, at the end of the last line only: the file's last, odd byte
//          (00 is half a terminator; any other is the low byte of a last unit)
// The format list is one opcode a line: up to 16 type codes, decimal 0 to 255,
// separated by blanks; only the last line may hold fewer than 16.

// Text that the editor would not load as written: what() is the message,
// error() also the span at fault.
class ListTextError : public std::runtime_error {
public:
    explicit ListTextError(SourceError error)
        : std::runtime_error(error.message), error_(std::move(error)) {}
    const SourceError& error() const { return error_; }

private:
    SourceError error_;
};

// One entry as a line of the text form, without its line break: 8-bit text
// shown through the code page, a font entry's units as UTF-8.
std::string byteEntryText(std::string_view bytes, const AnsiCodePage& codePage);
std::string wideEntryText(std::u16string_view units);

// The text form of the entries the editor takes from a scanned file: entries
// 0 to outcome.entriesStored - 1, with \z or a final \xHH where the file ends
// inside the last one.
std::string listText(const ListFileScan& scan, const ListLoadOutcome& outcome,
                     const AnsiCodePage& codePage);

// The bytes of the list file that a text form stands for, in a table of
// entriesTaken entries. Refuses (ListTextError, naming the line) text that
// the editor would not load as written: a character the code page cannot
// write, a zero inside an entry, more entries than the table takes, a file
// over the buffer's size, or a last string that would run into its end.
// Lines are read by textLines() (byte-order mark skipped; LF, CR LF, CR).
std::string listFileFromText(std::string_view text, ListFormat format, std::size_t entriesTaken,
                             const AnsiCodePage& codePage);

} // namespace margrove
