#include "tools/option_help.h"

#include <algorithm>

namespace margrove::tools {

std::string optionsHelp(std::size_t column, std::initializer_list<OptionHelp> options) {
    std::string help;
    for (const OptionHelp& option : options) {
        std::string entry = "  " + std::string(option.label);
        entry.resize(std::max(entry.size() + 2, column), ' ');
        for (char c : option.text) {
            entry += c;
            if (c == '\n')
                entry.append(column, ' ');
        }
        help += entry + '\n';
    }
    return help;
}

} // namespace margrove::tools
