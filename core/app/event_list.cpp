#include "core/app/event_list.h"

#include "core/base/hex_number.h"

namespace margrove {

std::vector<std::string> eventListRows(const ReferenceTableSet& tables) {
    std::vector<std::string> rows;
    rows.reserve(EventNamesLoaded);
    for (std::size_t event = 0; event < EventNamesLoaded; ++event)
        rows.push_back(hexNumber(event, 3) + ' ' + tables.EventNames[event]);
    return rows;
}

} // namespace margrove
