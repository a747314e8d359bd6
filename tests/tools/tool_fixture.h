#pragma once

#include "support/list_fixture.h"
#include "tools/tool.h"

#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace margrove::testing {

// What one run of the tool gave.
struct ToolRun {
    int code = 0;
    std::string out;
    std::string err;
};

// Runs the tool in this process; input is what "-" reads as standard input.
inline ToolRun runListsTool(const std::vector<std::string>& words, const std::string& input = {}) {
    std::ostringstream out;
    std::ostringstream err;
    std::istringstream in(input);
    tools::ToolStreams streams{out, err, in};
    ToolRun run;
    run.code = tools::runTool(words, streams);
    run.out = out.str();
    run.err = err.str();
    return run;
}

// The names of the entries of folder.
inline std::set<std::string> namesIn(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// A working folder with a small but complete set of list files.
class SampleListFolder : public ListFolder {
public:
    SampleListFolder() {
        writeList(0, wideList({u"A", u"\xD800", u"\"q\\"}));
        std::vector<std::string> descriptions(256);
        descriptions[0x10] = "Shows a message.";
        writeList(1, byteList(descriptions));
        std::vector<std::string> parameters(0x10 * 16 + 2);
        parameters[0x10 * 16] = "Dialog ID";
        parameters[0x10 * 16 + 1] = "Speaker";
        writeList(2, byteList(parameters));
        std::vector<std::string> information(0x10 * 16 + 2);
        information[0x10 * 16] = "Line to show";
        information[0x10 * 16 + 1] = "Who speaks";
        writeList(3, byteList(information));
        std::vector<std::string> names(256);
        names[0x10] = "DisplayMessage";
        writeList(4, byteList(names));
        std::string codes(4096, '\0');
        codes[0x10 * 16] = 6;
        codes[0x10 * 16 + 1] = 2;
        writeList(5, codes);
        writeList(6, byteList({"Opening", "Line\nbreak"}));
    }
};

} // namespace margrove::testing
