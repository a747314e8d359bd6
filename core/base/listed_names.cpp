/*
 * Joins the leading names into one string and closes a longer list with a count of the rest: 23
 * names end in "... and 3 more".
 */
#include "core/base/listed_names.h"

namespace margrove {

std::string listedNames(std::span<const std::string> names, std::string_view separator) {
    std::string text;
    for (std::size_t i = 0; i < names.size() && i < MostListedNames; ++i) {
        if (i > 0)
            text += separator;
        text += names[i];
    }
    if (names.size() > MostListedNames)
        text.append(separator)
            .append("... and ")
            .append(std::to_string(names.size() - MostListedNames))
            .append(" more");
    return text;
}

} // namespace margrove
