#pragma once

#include "core/reflists/reference_tables.h"

#include <string>
#include <vector>

namespace margrove {

// The main window's event list: one line for each of the events loaded, as
// three upper-case hex digits, a blank and the event's name in 8-bit text.
std::vector<std::string> eventListRows(const ReferenceTableSet& tables);

} // namespace margrove
