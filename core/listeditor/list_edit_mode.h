#pragma once

#include <cstdint>

namespace margrove {

// Which list the list editor builds when it is next shown.
enum ListEditCode : std::uint8_t { ListEventNames = 0, ListInstructions = 1, ListFont = 6 };

// Set by the main window's list menu items, read by the list editor's show.
extern std::uint8_t ListEditMode;

} // namespace margrove
