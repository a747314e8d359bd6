#pragma once

#include <string>
#include <string_view>

namespace margrove {

// The line that names a shown record, "Event 00A Name — FILE — PSX, 8192 bytes":
// the event as three upper-case hex digits (an empty name is left out), the
// file's name and the platform with its record size.
std::u16string eventRecordTitle(int event, std::u16string_view eventName,
                                std::u16string_view fileName, bool isPSP);

} // namespace margrove
