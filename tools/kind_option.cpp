#include "tools/kind_option.h"

#include "core/files/file_argument.h"
#include "core/listtext/list_kind.h"
#include "tools/shared_options.h"

#include <optional>

namespace margrove::tools {

ListFormat chosenFormat(const CommandLine& line, std::string_view path) {
    if (!line.has(KindOption.name) && isStandardStream(path))
        throw UsageError("--kind is needed for - (there is no file name to tell the kind)");
    if (!line.has(KindOption.name))
        return guessedFormat(path);
    if (std::optional<ListFormat> format = formatNamed(line.value(KindOption.name)))
        return *format;
    throw UsageError("unknown kind " + line.value(KindOption.name) + " (8bit, font or format)");
}

} // namespace margrove::tools
