/*
 * Turns recorded identifiers into the names that users see and type, and finds the entries of one
 * folder that a typed name selects. Listing and selecting follow the same rules, so that a shown
 * name leads back to its entry: identifiers are cut at their first ";", and names compare without
 * regard to ASCII case. Results refer to entries by their position in the span given.
 */
#include "core/discimage/entry_names.h"

#include "core/base/ascii_case.h"
#include "core/base/escaped_name.h"

#include <map>
#include <optional>

namespace margrove::disc {

namespace {

// The identifier before its version: what a typed name without a version
// may match besides the entry's name, final "." included.
std::string_view identifierBase(std::string_view identifier) {
    return identifier.substr(0, identifier.find(';'));
}

// Unset without a ";", which matches takes as no version typed; "A;" gives an empty version
// instead, which is compared.
std::optional<std::string_view> version(std::string_view identifier) {
    const std::size_t separator = identifier.find(';');
    if (separator == std::string_view::npos)
        return std::nullopt;
    return identifier.substr(separator + 1);
}

std::string lowered(std::string_view text) {
    std::string lower(text);
    lowerCaseAscii(lower);
    return lower;
}

bool matches(const ImageEntry& entry, std::string_view typed) {
    const std::string_view base = identifierBase(typed);
    if (!equalsIgnoringAsciiCase(base, entry.name) &&
        !equalsIgnoringAsciiCase(base, identifierBase(entry.identifier)))
        return false;
    // The typed "A.TXT;2" needs version 2, while "A.TXT" takes any; an entry recorded without a
    // version counts as "1".
    const std::optional<std::string_view> typedVersion = version(typed);
    return !typedVersion || *typedVersion == version(entry.identifier).value_or("1");
}

} // namespace

std::string entryName(std::string_view identifier, bool isDirectory) {
    std::string name(identifierBase(identifier));
    // A file named just "." keeps it, as dropping it would leave an empty name.
    if (!isDirectory && name.size() > 1 && name.back() == '.')
        name.pop_back();
    return name;
}

std::string shownName(std::string_view name) {
    std::string shown;
    for (const char c : escapedName(name))
        shown += c == '/' ? std::string("\\x2F") : std::string(1, c);
    return shown;
}

std::vector<std::string> shownNames(std::span<const ImageEntry> entries) {
    // The entries that a typed name without a version matches, by its
    // lower-cased text: each entry under its name and its identifier's base.
    std::map<std::string, std::vector<std::size_t>> matchedBy;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::string name = lowered(entries[i].name);
        const std::string base = lowered(identifierBase(entries[i].identifier));
        // "README.;1" goes in under "readme" and "readme."; when both texts are equal it goes in
        // once, or it would count as its own rival.
        matchedBy[name].push_back(i);
        if (base != name)
            matchedBy[base].push_back(i);
    }
    std::vector<std::string> shown;
    for (const ImageEntry& entry : entries) {
        const bool alone = matchedBy[lowered(entry.name)].size() == 1;
        shown.push_back(shownName(alone ? entry.name : entry.identifier));
    }
    return shown;
}

std::vector<std::size_t> selectedEntries(std::span<const ImageEntry> entries,
                                         std::string_view typed, bool directory) {
    std::vector<std::size_t> selected;
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i].isDirectory == directory && matches(entries[i], typed))
            selected.push_back(i);
    if (selected.size() < 2)
        return selected;
    // With "a;1" and "A;1" in the folder, the typed "a;1" matches both but equals one. Two equal
    // identifiers settle nothing, so the full selection goes back.
    std::vector<std::size_t> exact;
    for (const std::size_t i : selected)
        if (entries[i].identifier == typed)
            exact.push_back(i);
    return exact.size() == 1 ? exact : selected;
}

} // namespace margrove::disc
