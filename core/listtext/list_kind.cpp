/*
 * Ties list files to their formats and table sizes. A format comes from its name or is guessed
 * from the file name, and the two together then pick how many entries the editor takes.
 */
#include "core/listtext/list_kind.h"

#include "core/platform/ascii_case.h"
#include "core/platform/path_names.h"

#include <algorithm>
#include <string>

namespace margrove {

std::optional<ListFormat> formatNamed(std::string_view kind) {
    if (kind == "8bit")
        return ListFormat::ByteStrings;
    if (kind == "font")
        return ListFormat::WideStrings;
    if (kind == "format")
        return ListFormat::ByteMatrix;
    return std::nullopt;
}

std::string_view formatName(ListFormat format) {
    // Gives the names formatNamed accepts, so a format survives the trip through its name and
    // back.
    switch (format) {
    case ListFormat::ByteStrings:
        return "8bit";
    case ListFormat::WideStrings:
        return "font";
    case ListFormat::ByteMatrix:
        return "format";
    }
    return "8bit";
}

ListFormat guessedFormat(std::string_view path) {
    // A file's name reads the same in every locale.
    std::string name(baseName(path));
    lowerCaseAscii(name);
    // Without this ending the start of the name is not looked at: "font.txt" counts as an 8-bit
    // list.
    if (!name.ends_with(".lst"))
        return ListFormat::ByteStrings;
    if (name.starts_with("font"))
        return ListFormat::WideStrings;
    if (name.starts_with("format"))
        return ListFormat::ByteMatrix;
    return ListFormat::ByteStrings;
}

std::size_t entriesTakenFor(std::string_view path, ListFormat format) {
    std::size_t largest = 0;
    for (const ListFileSpec& file : listFiles()) {
        // A known file name read in another format does not get its own table's count but falls
        // through to the largest of the requested format.
        if (file.format != format)
            continue;
        if (baseName(file.path) == baseName(path))
            return file.entriesTaken;
        largest = std::max(largest, file.entriesTaken);
    }
    return largest;
}

} // namespace margrove
