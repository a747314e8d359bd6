/*
 * Maps list formats to their names and back, guesses a format from a file's name, and looks up how
 * many entries a list's table takes. The name conversions rely on the array following the enum's
 * order.
 */
#include "core/listtext/list_kind.h"

#include "core/base/ascii_case.h"
#include "core/base/path_names.h"

#include <algorithm>
#include <array>
#include <string>

namespace margrove {

namespace {

// In ListFormat's order.
constexpr std::array<std::string_view, 3> FormatNames = {"8bit", "font", "format"};

} // namespace

std::optional<ListFormat> formatNamed(std::string_view kind) {
    const auto* found = std::ranges::find(FormatNames, kind);
    if (found == FormatNames.end())
        return std::nullopt;
    // The position in the array is the enum's value: "font" is found at 1.
    return static_cast<ListFormat>(found - FormatNames.begin());
}

std::string_view formatName(ListFormat format) {
    return FormatNames.at(static_cast<std::size_t>(format));
}

std::span<const std::string_view> formatNames() {
    return FormatNames;
}

ListFormat guessedFormat(std::string_view path) {
    // A file's name reads the same in every locale.
    std::string name(baseName(path));
    lowerCaseAscii(name);
    // The extension is required first: "Font.LST" gives wide strings, but "font.txt" falls back to
    // byte strings.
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
        if (file.format != format)
            continue;
        // Folders are ignored but case counts here. A file matching no name gets the largest count
        // of its format, or 0 if no list has that format.
        if (baseName(file.path) == baseName(path))
            return file.entriesTaken;
        largest = std::max(largest, file.entriesTaken);
    }
    return largest;
}

} // namespace margrove
