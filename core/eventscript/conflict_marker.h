#pragma once

#include <string_view>

namespace margrove {

// The encoder's fault on a line that a merge left as a conflict marker.
inline constexpr std::string_view UnresolvedConflictMessage = "unresolved merge conflict";

// True for one of git's conflict marker lines (the line without its end):
// seven '<', '|', '=' or '>' from its first character, then a blank and a
// label, or nothing.
bool isConflictMarkerLine(std::string_view line);
bool isConflictMarkerLine(std::u16string_view line);

} // namespace margrove
