#include "tools/empty_script.h"

#include "core/eventscript/event_file_text.h"
#include "core/files/file_argument.h"

namespace margrove::tools {

void refuseAnEmptyScript(const CommandLine& line, const std::string& scriptPath,
                         std::string_view script, const std::string& outPath) {
    if (line.has(AllowEmptyOption.name) || !holdsNoStatement(script))
        return;
    throw CommandFailure(inputName(scriptPath) +
                         " holds no instruction, so the record would be all zeros; " +
                         outputName(outPath) + " not written; --allow-empty writes it");
}

} // namespace margrove::tools
