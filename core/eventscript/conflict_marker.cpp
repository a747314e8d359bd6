/*
 * Tells whether a line is a merge's conflict marker. One template serves both overloads, so narrow
 * and UTF-16 text get the same answer.
 */
#include "core/eventscript/conflict_marker.h"

#include <algorithm>

namespace margrove {

namespace {

constexpr std::size_t MarkerSize = 7;

template <typename Char> bool isMarker(std::basic_string_view<Char> line) {
    if (line.size() < MarkerSize)
        return false;
    const Char first = line.front();
    if (first != '<' && first != '|' && first != '=' && first != '>')
        return false;
    if (!std::all_of(line.begin(), line.begin() + MarkerSize,
                     [first](Char c) { return c == first; }))
        return false;
    // An eighth character of the same kind fails here: "=======" and "<<<<<<< x" are markers,
    // "========" is not.
    return line.size() == MarkerSize || line[MarkerSize] == ' ' || line[MarkerSize] == '\t';
}

} // namespace

bool isConflictMarkerLine(std::string_view line) {
    return isMarker(line);
}

bool isConflictMarkerLine(std::u16string_view line) {
    return isMarker(line);
}

} // namespace margrove
