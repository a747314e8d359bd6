#include "man_page_text.h"

#include <algorithm>
#include <set>
#include <sstream>
#include <utility>

namespace margrove::testing {

namespace {

// A character named by "\(aq" or "\[aq]"; an unknown name stays as written.
std::string namedCharacter(std::string_view name) {
    if (name == "aq")
        return "'";
    if (name == "dq")
        return "\"";
    if (name == "hy" || name == "-")
        return "-";
    return "\\[" + std::string(name) + "]";
}

// An escape after its backslash: how many characters it takes and what
// roff prints for it.
struct Escape {
    std::size_t length;
    std::string printed;
};

Escape escapeAt(std::string_view text) {
    const char kind = text[0];
    const std::size_t bracketEnd = std::min(text.find(']'), text.size() - 1);
    if (kind == 'e' || kind == '\\')
        return {1, "\\"};
    if (kind == ' ' || kind == '~')
        return {1, " "};
    if (kind == '(')
        return {3, namedCharacter(text.substr(1, 2))};
    if (kind == '[')
        return {bracketEnd + 1, namedCharacter(text.substr(1, bracketEnd - 1))};
    if (kind == 'f' && text.substr(1).starts_with('('))
        return {4, ""};
    if (kind == 'f' && text.substr(1).starts_with('['))
        return {bracketEnd + 1, ""};
    if (kind == 'f')
        return {2, ""};
    // Zero-width marks print nothing; "\-" and "\." print their character.
    if (std::string_view("&|^:%c").find(kind) != std::string_view::npos)
        return {1, ""};
    return {1, std::string(1, kind)};
}

// The text roff prints for text, up to a comment ("\"").
std::string unescaped(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i++];
            continue;
        }
        if (text[i + 1] == '"')
            break;
        const Escape escape = escapeAt(text.substr(i + 1));
        out += escape.printed;
        i += 1 + escape.length;
    }
    return out;
}

// A macro's arguments: separated by blanks, or in double quotes ("" a quote
// inside them); an escaped blank does not separate.
std::vector<std::string> macroArguments(std::string_view text) {
    std::vector<std::string> arguments;
    std::size_t i = 0;
    while (true) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
            ++i;
        if (i == text.size())
            return arguments;
        std::string argument;
        if (text[i] == '"') {
            for (++i; i < text.size(); ++i) {
                if (text[i] == '"' && (i + 1 == text.size() || text[i + 1] != '"'))
                    break;
                if (text[i] == '"')
                    ++i;
                argument += text[i];
            }
            ++i;
        } else {
            for (; i < text.size() && text[i] != ' ' && text[i] != '\t'; ++i) {
                if (text[i] == '\\' && i + 1 < text.size())
                    argument += text[i++];
                argument += text[i];
            }
        }
        arguments.push_back(unescaped(argument));
    }
}

std::string joined(const std::vector<std::string>& words, std::string_view separator) {
    std::string text;
    for (const std::string& word : words)
        text += (text.empty() ? "" : std::string(separator)) + word;
    return text;
}

// Font macros: ".B a b" prints "a b" in bold; ".RB [ \-\-json ]" alternates
// roman and bold between its words, with no blank: "[--json]".
const std::set<std::string, std::less<>> OneFont = {"B", "I", "SB", "SM"};
const std::set<std::string, std::less<>> AlternatingFonts = {"BI", "BR", "IB", "IR", "RB", "RI"};

} // namespace

ManPageText manPageText(std::string_view source) {
    ManPageText page;
    std::string section;
    std::string line; // the synopsis line being filled
    const auto endLine = [&] {
        if (!line.empty())
            page.synopsis.push_back(std::exchange(line, {}));
    };
    std::istringstream lines{std::string(source)};
    for (std::string sourceLine; std::getline(lines, sourceLine);) {
        std::string words;
        if (sourceLine.starts_with('.') || sourceLine.starts_with('\'')) {
            const std::size_t nameEnd = sourceLine.find_first_of(" \t");
            const std::string macro = sourceLine.substr(1, nameEnd - 1);
            const std::vector<std::string> arguments = macroArguments(
                nameEnd == std::string::npos ? std::string_view()
                                             : std::string_view(sourceLine).substr(nameEnd));
            if (macro.empty() || macro.starts_with("\\\""))
                continue;
            if (OneFont.contains(macro)) {
                words = joined(arguments, " ");
            } else if (AlternatingFonts.contains(macro)) {
                words = joined(arguments, "");
            } else {
                // Any other request breaks the line.
                endLine();
                if (macro == "SH")
                    section = joined(arguments, " ");
                if (macro == "SS")
                    page.subsectionHeadings.push_back(joined(arguments, " "));
                continue;
            }
        } else {
            words = unescaped(sourceLine);
        }
        if (section == "SYNOPSIS" && !words.empty())
            line += (line.empty() ? "" : " ") + words;
    }
    endLine();
    return page;
}

} // namespace margrove::testing
