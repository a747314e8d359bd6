#include "core/platform/ini_text.h"

#include "core/base/ascii_case.h"
#include "core/base/hex_digit.h"

#include <cstdint>
#include <vector>

namespace margrove {

namespace {

struct Line {
    std::string_view content;
    std::string_view ending;
};

// Gives each line of text to visit in turn, with its index, until visit
// answers false. Lines end at CR LF, CR or LF; the last may have no ending.
template <typename Visit> void forEachLine(std::string_view text, Visit visit) {
    std::size_t start = 0;
    for (std::size_t index = 0; start < text.size(); ++index) {
        const std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            visit(index, Line{text.substr(start), {}});
            return;
        }
        const std::size_t endingLength = text.compare(end, 2, "\r\n") == 0 ? 2 : 1;
        if (!visit(index, Line{text.substr(start, end - start), text.substr(end, endingLength)}))
            return;
        start = end + endingLength;
    }
}

std::vector<Line> splitLines(std::string_view text) {
    std::vector<Line> lines;
    forEachLine(text, [&](std::size_t, const Line& line) {
        lines.push_back(line);
        return true;
    });
    return lines;
}

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

bool sameName(std::string_view a, std::string_view b) {
    return equalsIgnoringAsciiCase(a, b);
}

// The section name of a "[name]" line, or nullopt for any other line.
std::optional<std::string_view> sectionName(std::string_view content) {
    std::string_view line = trimmed(content);
    if (line.empty() || line.front() != '[')
        return std::nullopt;
    std::size_t close = line.find(']');
    std::string_view name = line.substr(1, close == std::string_view::npos ? line.npos : close - 1);
    return trimmed(name);
}

// The key of a "key=value" line, or nullopt for a comment or other line.
std::optional<std::string_view> keyName(std::string_view content) {
    std::string_view line = trimmed(content);
    if (line.empty() || line.front() == ';')
        return std::nullopt;
    std::size_t equals = line.find('=');
    if (equals == std::string_view::npos)
        return std::nullopt;
    return trimmed(line.substr(0, equals));
}

std::string_view valueOf(std::string_view content) {
    std::string_view value = trimmed(content.substr(content.find('=') + 1));
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return value;
}

struct Location {
    std::optional<std::size_t> sectionLine;
    std::optional<std::size_t> keyLine;
    std::optional<std::size_t> lastKeyLine;
};

// The first section that matches, and within it the first key that matches,
// read line by line from text without keeping its lines.
Location locate(std::string_view text, std::string_view section, std::string_view key) {
    Location found;
    forEachLine(text, [&](std::size_t index, const Line& line) {
        if (auto name = sectionName(line.content)) {
            if (found.sectionLine)
                return false;
            if (sameName(*name, section))
                found.sectionLine = index;
            return true;
        }
        if (!found.sectionLine)
            return true;
        if (auto name = keyName(line.content)) {
            found.lastKeyLine = index;
            if (!found.keyLine && sameName(*name, key))
                found.keyLine = index;
        }
        return true;
    });
    return found;
}

std::string_view lineEndingOf(const std::vector<Line>& lines) {
    for (const Line& line : lines)
        if (!line.ending.empty())
            return line.ending;
    return "\n";
}

std::string singleLine(std::string_view value) {
    std::string line(value);
    for (char& c : line)
        if (c == '\r' || c == '\n')
            c = ' ';
    return line;
}

} // namespace

void IniKeySearch::take(std::string_view content) {
    if (auto name = sectionName(content)) {
        // Only the first section that matches counts, as locate reads it.
        decided_ = inSection_;
        inSection_ = !decided_ && sameName(*name, section_);
        return;
    }
    if (!inSection_)
        return;
    if (auto name = keyName(content); name && sameName(*name, key_)) {
        value_ = std::string(valueOf(content));
        decided_ = true;
    }
}

bool IniKeySearch::feed(std::string_view bytes) {
    if (decided_)
        return false;
    // An unfinished line waits until a piece holds its end; a CR at a piece's
    // end may be the first half of a CR LF.
    if (!pending_.empty() && pending_.back() != '\r' &&
        bytes.find_first_of("\r\n") == std::string_view::npos) {
        pending_.append(bytes);
        return true;
    }
    if (!pending_.empty())
        pending_.append(bytes);
    const std::string_view text = pending_.empty() ? bytes : std::string_view(pending_);
    std::size_t consumed = 0;
    forEachLine(text, [&](std::size_t, const Line& line) {
        if (line.ending.empty())
            return false;
        const std::size_t end =
            static_cast<std::size_t>(line.ending.data() - text.data()) + line.ending.size();
        if (line.ending == "\r" && end == text.size())
            return false;
        consumed = end;
        take(line.content);
        return !decided_;
    });
    pending_ = decided_ ? std::string() : std::string(text.substr(consumed));
    return !decided_;
}

void IniKeySearch::finish() {
    std::string_view last = pending_;
    if (last.ends_with('\r'))
        last.remove_suffix(1);
    if (!decided_ && !last.empty())
        take(last);
    pending_.clear();
    decided_ = true;
}

std::optional<std::string> findIniValue(std::string_view text, std::string_view section,
                                        std::string_view key) {
    IniKeySearch search(section, key);
    search.feed(text);
    search.finish();
    return search.value();
}

std::string withIniValue(std::string_view text, std::string_view section, std::string_view key,
                         std::string_view value) {
    std::vector<Line> lines = splitLines(text);
    const Location found = locate(text, section, key);
    std::string_view eol = lineEndingOf(lines);
    const std::string keyLine = std::string(key) + "=" + singleLine(value);
    std::string sectionLine = "[";
    sectionLine.append(section).append("]");

    if (found.keyLine) {
        lines[*found.keyLine].content = keyLine;
    } else {
        std::size_t after =
            found.sectionLine ? found.lastKeyLine.value_or(*found.sectionLine) : lines.size();
        if (!found.sectionLine)
            lines.push_back({sectionLine, eol});
        else
            ++after;
        if (after > 0 && lines[after - 1].ending.empty())
            lines[after - 1].ending = eol;
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(after + !found.sectionLine),
                     {keyLine, eol});
    }
    std::string out;
    out.reserve(text.size() + keyLine.size() + sectionLine.size() + 4);
    for (const Line& line : lines) {
        out.append(line.content);
        out.append(line.ending);
    }
    return out;
}

std::optional<long long> parseProfileInteger(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    int base = 10;
    if (!text.empty() && text.front() == '$') {
        base = 16;
        text.remove_prefix(1);
    } else if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    if (text.empty())
        return std::nullopt;
    // Decimal reaches the 32-bit signed range; hex takes up to 32 bits.
    const long long limit = base == 16 ? 0xFFFFFFFFLL : (negative ? 0x80000000LL : 0x7FFFFFFFLL);
    long long value = 0;
    for (char c : text) {
        const int digit = hexDigitValue(static_cast<unsigned char>(c));
        if (digit >= base)
            return std::nullopt;
        value = value * base + digit;
        if (value > limit)
            return std::nullopt;
    }
    return negative ? -value : value;
}

} // namespace margrove
