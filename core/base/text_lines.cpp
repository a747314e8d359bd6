#include "core/base/text_lines.h"

namespace margrove {

std::vector<std::string_view> textLines(std::string_view text) {
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        // Two searches for one byte each, not one for either: find_first_of
        // looks the line's every character up in its set.
        const std::size_t lineFeed = text.find('\n');
        const std::size_t carriageReturn = text.substr(0, lineFeed).find('\r');
        const std::size_t end =
            carriageReturn == std::string_view::npos ? lineFeed : carriageReturn;
        lines.push_back(text.substr(0, end));
        if (end == std::string_view::npos)
            break;
        const bool crLf = text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n';
        text.remove_prefix(end + (crLf ? 2 : 1));
    }
    return lines;
}

} // namespace margrove
