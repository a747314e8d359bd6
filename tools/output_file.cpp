#include "tools/output_file.h"

#include "platform/atomic_file.h"

namespace margrove::tools {

int writeOutputFile(ToolStreams& streams, const std::string& path, std::string_view bytes) {
    if (!replaceFileContents(path, bytes)) {
        reportError(streams, path + ": cannot write the file");
        return ExitFailure;
    }
    return ExitSuccess;
}

} // namespace margrove::tools
