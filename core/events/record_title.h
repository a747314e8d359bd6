#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace margrove {

// The line that names a shown record, "Event 00A Name — FILE — PSX, 8192 bytes":
// the event as three upper-case hex digits (an empty name is left out), the
// file's name and the platform with its record size.
std::u16string eventRecordTitle(int event, std::u16string_view eventName,
                                std::u16string_view fileName, bool isPSP);

// The record window's title for an event, "Event Record — 004 Name" (an empty
// name is left out); "Event Record" alone for no event (a negative one).
std::u16string eventRecordWindowTitle(int event, std::u16string_view eventName);

// The line that reports a failed read of an event, "Event 190: Read beyond
// end of file"; only the error's text for no event (a negative one).
std::u16string eventReadFailureText(int event, std::u16string_view errorText);

// 4096000 as "4,096,000".
std::u16string groupedNumber(std::uint64_t number);

// What the record window adds to a failed read when no event file is chosen
// yet: that none is, and how to choose one.
std::u16string noEventFileText();

// What the record window says before its first read: how to read an event,
// by way of File > Open while no event file is chosen.
std::u16string recordWindowPrompt(bool eventFileChosen);

// What a failed read adds, one sentence a line, when the record does not lie
// wholly inside the file (fileSize known, event not negative): the bytes the
// event takes, the file's size and how many records of the platform it
// holds, then platformSizeHint's question unless it only says that again.
// Empty otherwise.
std::u16string eventReadFailureNote(int event, std::u16string_view fileName,
                                    std::optional<std::uint64_t> fileSize, bool isPSP);

struct EventRecordRead;

// What the record window's header and the error box add to a failed read:
// how to choose an event file while none is chosen, else
// eventReadFailureNote's lines for the file, named fileName.
std::u16string readFailureNote(const EventRecordRead& read, std::u16string_view fileName);

// The record window's header for a read, with the event's name and the
// file's: the title line with the record's space, then platformSizeHint's
// question; or, for a failed read whose error reads failureText, the failure
// line, then readFailureNote's lines.
std::u16string recordHeader(const EventRecordRead& read, std::u16string_view eventName,
                            std::u16string_view fileName, std::u16string_view failureText);

// The record window's line after a save, "Saved to PATH".
std::u16string savedToText(std::u16string_view path);

// A question about the platform when a file's size points to the other one:
// when it is not a whole number of records of the platform it was read for,
// or when it is exactly 500 records of the other platform's size. A file
// smaller than one record that holds no whole record of the other platform
// either (an empty one included) gets a note that it may not be an event
// file instead. Nothing when the size fits the platform.
std::optional<std::u16string> platformSizeHint(std::u16string_view fileName, std::uint64_t fileSize,
                                               bool isPSP);

} // namespace margrove
