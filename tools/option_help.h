#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

namespace margrove::tools {

// One option as a command's help describes it.
struct OptionHelp {
    std::string_view label; // the option and its value's name, "--from S"
    std::string_view text;  // what it does; '\n' between its lines, none at the end
};

// The options' entries of a command's help, one after the other: two blanks,
// the label, the text from column on (two blanks after a longer label) and
// each further line of the text indented to column.
std::string optionsHelp(std::size_t column, std::initializer_list<OptionHelp> options);

} // namespace margrove::tools
