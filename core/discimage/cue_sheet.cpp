#include "core/discimage/cue_sheet.h"

#include "core/base/text_lines.h"
#include "core/discimage/image_error.h"
#include "core/discimage/positioned_file.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace margrove::disc {

namespace {

// Cue sheets are a few lines per track; a longer file is not one.
constexpr std::uint64_t LargestSheet = 64 * 1024;

bool sameWord(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) {
        const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; };
        return upper(x) == upper(y);
    });
}

// The line's words; a word in double quotes may hold blanks.
std::vector<std::string> words(std::string_view line) {
    std::vector<std::string> found;
    std::size_t at = 0;
    while (at < line.size()) {
        if (line[at] == ' ' || line[at] == '\t') {
            ++at;
        } else if (line[at] == '"') {
            const std::size_t close = std::min(line.find('"', at + 1), line.size());
            found.emplace_back(line.substr(at + 1, close - at - 1));
            at = close + 1;
        } else {
            std::size_t end = at;
            while (end < line.size() && line[end] != ' ' && line[end] != '\t')
                ++end;
            found.emplace_back(line.substr(at, end - at));
            at = end;
        }
    }
    return found;
}

} // namespace

std::string firstDataTrackFile(std::string_view sheet) {
    std::optional<std::string> file;
    bool inDataTrack = false;
    for (const std::string_view text : textLines(sheet)) {
        const std::vector<std::string> line = words(text);
        if (line.empty())
            continue;
        if (sameWord(line[0], "FILE") && line.size() >= 2) {
            if (inDataTrack)
                break;
            file = line[1];
        } else if (sameWord(line[0], "TRACK") && line.size() >= 3) {
            if (inDataTrack)
                break;
            inDataTrack = !sameWord(line[2], "AUDIO");
            if (inDataTrack && !file)
                throw DiscImageError("the cue sheet's first data track has no FILE line before it");
        } else if (inDataTrack && sameWord(line[0], "INDEX") && line.size() >= 3 &&
                   line[1] == "01" && line[2] != "00:00:00") {
            throw DiscImageError("the cue sheet's first data track starts at " + line[2] + " of " +
                                 *file + ", not at its beginning");
        }
    }
    if (!inDataTrack)
        throw DiscImageError("the cue sheet has no data track");
    return *file;
}

std::string imageFilePath(const std::string& path) {
    const bool isSheet =
        path.size() > 4 && sameWord(std::string_view(path).substr(path.size() - 4), ".cue");
    if (!isSheet)
        return path;
    const PositionedFile sheet(path, PositionedFile::Access::Read);
    if (sheet.size() > LargestSheet)
        throw DiscImageError(path + ": too long for a cue sheet (" + std::to_string(sheet.size()) +
                             " bytes)");
    std::string text(static_cast<std::size_t>(sheet.size()), '\0');
    sheet.readAt(0, std::span(reinterpret_cast<std::uint8_t*>(text.data()), text.size()));
    std::string file;
    try {
        file = firstDataTrackFile(text);
    } catch (const DiscImageError& failure) {
        throw DiscImageError(path + ": " + failure.what());
    }
    const std::size_t slash = path.rfind('/');
    if (file.starts_with('/') || slash == std::string::npos)
        return file;
    return path.substr(0, slash + 1) + file;
}

} // namespace margrove::disc
