// The INI reader and writer over arbitrary text: a write followed by a read
// gives the written value (CR and LF as blanks, blanks trimmed, matching
// quotes removed), every other key reads as before, and every other line of
// the text is kept byte for byte.

#include "core/base/ascii_case.h"
#include "core/platform/ini_text.h"
#include "fuzzers/fuzz_support.h"

#include <fuzzer/FuzzedDataProvider.h>
#include <optional>
#include <set>
#include <vector>

using namespace margrove;
using margrove::fuzzing::require;

namespace {

struct Line {
    std::string content;
    std::string ending;
    bool operator==(const Line&) const = default;
};

// Lines end at CR LF, CR or LF.
std::vector<Line> linesOf(std::string_view text) {
    std::vector<Line> lines;
    Line line;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n') {
            line.content.push_back(text[i]);
            continue;
        }
        line.ending = text.substr(i, text.compare(i, 2, "\r\n") == 0 ? 2 : 1);
        i += line.ending.size() - 1;
        lines.push_back(std::move(line));
        line = {};
    }
    if (!line.content.empty())
        lines.push_back(std::move(line));
    return lines;
}

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string trimmed(std::string_view text) {
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return std::string(text);
}

bool sameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return asciiLower(x) == asciiLower(y);
           });
}

// A value as a write puts it on its line.
std::string onOneLine(std::string value) {
    for (char& c : value)
        if (c == '\r' || c == '\n')
            c = ' ';
    return value;
}

// What a read gives back for a written value.
std::string readBack(const std::string& written) {
    std::string value = trimmed(onOneLine(written));
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return value;
}

// A section name that a "[name]" line gives back as written.
bool usableSection(std::string_view name) {
    return name.find_first_of("\r\n]") == std::string_view::npos && trimmed(name) == name;
}

// A key that a "key=value" line gives back as written.
bool usableKey(std::string_view key) {
    return key.find_first_of("\r\n=") == std::string_view::npos && trimmed(key) == key &&
           (key.empty() || (key.front() != ';' && key.front() != '['));
}

// Section and key names that the text holds, and a few of the editor's own.
void collectNames(const std::vector<Line>& lines, std::vector<std::string>& sections,
                  std::vector<std::string>& keys) {
    sections = {"Settings", "settings", "Other"};
    keys = {"PSP", "psp", "path_iso", "x"};
    for (const Line& line : lines) {
        std::string text = trimmed(line.content);
        if (!text.empty() && text.front() == '[')
            sections.push_back(trimmed(text.substr(1, text.find(']') - 1)));
        else if (std::size_t equals = text.find('='); equals != std::string::npos)
            keys.push_back(trimmed(text.substr(0, equals)));
    }
}

// The text after a write is the text before it with the key's line replaced,
// or one key line inserted, or a section line and a key line appended, each
// new line with one of the three line endings; a last line without an ending
// may have gained one. Every other byte stays as it was.
bool onlyTheKeyLineChanged(std::string_view text, const std::vector<Line>& before,
                           std::string_view written, const std::string& keyLine,
                           const std::string& sectionLine) {
    if (written == text)
        return true;
    // The lines that the written text starts with unchanged.
    std::size_t i = 0, at = 0;
    while (i < before.size()) {
        const std::string line = before[i].content + before[i].ending;
        // A last line without an ending matches only up to the end of the
        // text or a line ending there.
        const bool whole = !before[i].ending.empty() || at + line.size() == written.size() ||
                           written[at + line.size()] == '\r' || written[at + line.size()] == '\n';
        if (written.compare(at, line.size(), line) != 0 || !whole)
            break;
        at += line.size();
        ++i;
    }
    const std::string_view tail = written.substr(at);
    const std::string_view rest = text.substr(at);
    for (const std::string eol : {"\r\n", "\n", "\r"}) {
        if (i < before.size() && tail == keyLine + before[i].ending +
                                             std::string(rest.substr(before[i].content.size() +
                                                                     before[i].ending.size())))
            return true;
        if (tail == keyLine + eol + std::string(rest))
            return true;
        if (i == before.size()) {
            // Only a last line without an ending gains one.
            const std::string gained = !before.empty() && before.back().ending.empty() ? eol : "";
            if (tail == gained + keyLine + eol ||
                tail == gained + sectionLine + eol + keyLine + eol)
                return true;
        }
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const auto sectionChoice = input.ConsumeIntegral<std::uint8_t>();
    const auto keyChoice = input.ConsumeIntegral<std::uint8_t>();
    const std::string ownSection = input.ConsumeRandomLengthString(40);
    const std::string ownKey = input.ConsumeRandomLengthString(40);
    const std::string value = input.ConsumeRandomLengthString(3000);
    const std::string text = input.ConsumeRemainingBytesAsString();

    const std::vector<Line> before = linesOf(text);
    std::vector<std::string> sections, keys;
    collectNames(before, sections, keys);
    sections.push_back(ownSection);
    keys.push_back(ownKey);
    const std::string section = sections[sectionChoice % sections.size()];
    const std::string key = keys[keyChoice % keys.size()];

    const std::string written = withIniValue(text, section, key, value);
    findIniValue(text, section, key);
    if (!usableSection(section) || !usableKey(key))
        return 0;

    require(findIniValue(written, section, key) == readBack(value),
            "a read after a write gives the written value");
    require(onlyTheKeyLineChanged(text, before, written, key + "=" + onOneLine(value),
                                  "[" + section + "]"),
            "a write changes only the key's own line");

    std::set<std::pair<std::string, std::string>> checked;
    for (const std::string& otherSection : sections)
        for (const std::string& otherKey : keys) {
            if (sameName(otherSection, section) && sameName(otherKey, key))
                continue;
            if (checked.size() > 200 || !checked.emplace(otherSection, otherKey).second)
                continue;
            require(findIniValue(written, otherSection, otherKey) ==
                        findIniValue(text, otherSection, otherKey),
                    "every other key reads as before the write");
        }
    return 0;
}
