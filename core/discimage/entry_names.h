#pragma once

#include "core/discimage/iso_volume.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace margrove::disc {

// An entry's name from its recorded identifier: without the version (";1")
// and, for a file, without a final ".".
std::string entryName(std::string_view identifier, bool isDirectory);

// A name as a path shows it: escapedName's form with each "/" written
// "\x2F", so that the slashes of a path only ever separate its names.
std::string shownName(std::string_view name);

// The name that selects each of the folder's entries, as shownName shows it:
// the entry's name, or, when that would select another entry of the folder
// too, its whole identifier (version included, in its exact case).
std::vector<std::string> shownNames(std::span<const ImageEntry> entries);

// The indexes of the folders (directory) or files among entries that the
// typed name (its bytes, escapes resolved) selects. It matches an entry's
// name or its identifier before the version without regard to case, and a
// typed version (";2") must be the entry's (an entry without one has ";1").
// When it matches several, an entry whose identifier is the typed name
// exactly is the one selected; else every match is returned.
std::vector<std::size_t> selectedEntries(std::span<const ImageEntry> entries,
                                         std::string_view typed, bool directory);

} // namespace margrove::disc
