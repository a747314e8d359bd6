// Writes the tool's bash completion: the script TEMPLATE with its line
// "# @COMMAND_TABLE@" replaced by the tables made from the command table.
// Usage: margrove-lists-completion TEMPLATE OUTPUT
#include "core/listtext/list_kind.h"
#include "tools/completion/completion_table.h"
#include "tools/tool.h"

#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: margrove-lists-completion TEMPLATE OUTPUT\n";
        return 2;
    }
    std::ifstream in(argv[1]);
    std::ostringstream script;
    const std::string marker = "# @COMMAND_TABLE@";
    bool replaced = false;
    for (std::string line; std::getline(in, line);) {
        if (line == marker) {
            script << margrove::tools::completionTable(margrove::tools::everyCommand(),
                                                       margrove::formatNames());
            replaced = true;
        } else {
            script << line << '\n';
        }
    }
    if (!in.eof() || !replaced) {
        std::cerr << "margrove-lists-completion: cannot read " << argv[1] << " or it lacks "
                  << marker << '\n';
        return 1;
    }
    std::ofstream out(argv[2]);
    out << script.str();
    if (!out.flush()) {
        std::cerr << "margrove-lists-completion: cannot write " << argv[2] << '\n';
        return 1;
    }
    return 0;
}
