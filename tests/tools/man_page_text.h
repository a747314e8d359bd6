#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace margrove::testing {

// What a reader of a man page sees of its synopsis and its sub-section
// headings, read from the page's roff source: escapes resolved ("\-" is "-",
// "\(aq" is "'"), font changes dropped, the words of font macros joined as
// roff joins them.
struct ManPageText {
    std::vector<std::string> synopsis; // its lines, each ended by a break
    std::vector<std::string> subsectionHeadings;
};

ManPageText manPageText(std::string_view source);

} // namespace margrove::testing
