#pragma once

#include <string_view>
#include <vector>

namespace margrove {

// The lines of a text file, without their ends: a UTF-8 byte-order mark at
// the start is skipped, and LF, CR LF and a lone CR each end a line. A last
// line without an end counts; an empty text has no lines.
std::vector<std::string_view> textLines(std::string_view text);

} // namespace margrove
