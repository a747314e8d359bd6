#include "tools/descriptor_output.h"
#include "tools/tool.h"

#include <clocale>
#include <iostream>
#include <string>
#include <unistd.h>
#include <vector>

int main(int argc, char** argv) {
    // The ANSI code page follows the locale, as in the editor.
    std::setlocale(LC_ALL, "");
    std::ios::sync_with_stdio(false);
    const std::vector<std::string> words(argv + 1, argv + argc);
    margrove::tools::DescriptorOutput output(STDOUT_FILENO);
    std::ostream out(&output);
    margrove::tools::ToolStreams streams{out, std::cerr, std::cin,
                                         [&output] { return output.error(); }};
    const int code = margrove::tools::runTool(words, streams);
    // What the tool's own help and version printed is flushed here; a
    // command's output was, and its failure said.
    if (output.error() == 0 && !out.flush()) {
        margrove::tools::reportOutputFailure(streams);
        return margrove::tools::ExitFailure;
    }
    return code;
}
