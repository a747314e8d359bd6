#include "tools/kind_option.h"

#include "core/listtext/list_kind.h"
#include "core/platform/file_argument.h"

#include <optional>

namespace margrove::tools {

ListFormat chosenFormat(const CommandLine& line, std::string_view path) {
    if (!line.has("--kind") && isStandardStream(path))
        throw UsageError("--kind is needed for - (there is no file name to tell the kind)");
    if (!line.has("--kind"))
        return guessedFormat(path);
    if (std::optional<ListFormat> format = formatNamed(line.value("--kind")))
        return *format;
    throw UsageError("unknown kind " + line.value("--kind") + " (8bit, font or format)");
}

} // namespace margrove::tools
