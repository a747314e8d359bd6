#pragma once

#include <string>
#include <string_view>

namespace margrove {

// The differences between two texts as the hunks of a unified diff, without
// the two file lines: "@@ -1,4 +1,5 @@" heads, then context lines (" "),
// removed lines ("-") and added lines ("+"), with context lines around each
// change and hunks whose contexts touch joined. Lines end at LF; a last line
// without one is followed by "\ No newline at end of file". No text when the
// texts are equal. A shortest edit script is found in memory linear in the
// number of lines.
std::string unifiedDiff(std::string_view before, std::string_view after, std::size_t context = 3);

} // namespace margrove
