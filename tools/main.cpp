#include "tools/tool.h"

#include <clocale>
#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    // The ANSI code page follows the locale, as in the editor.
    std::setlocale(LC_ALL, "");
    std::ios::sync_with_stdio(false);
    const std::vector<std::string> words(argv + 1, argv + argc);
    margrove::tools::ToolStreams streams{std::cout, std::cerr};
    const int code = margrove::tools::runTool(words, streams);
    if (!std::cout.flush()) {
        margrove::tools::reportError(streams, "cannot write the output");
        return margrove::tools::ExitFailure;
    }
    return code;
}
