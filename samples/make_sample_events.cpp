// Writes the sample event file: 500 PSX records of 8192 bytes, each holding
// one of the sample scripts from byte 0, encoded with the sample lists. In
// each script "{event}" stands for the event's number as four hex digits, so
// every record shows its own dialog.
#include "core/base/error_printer.h"
#include "core/events/event_record.h"
#include "core/eventscript/instruction_set.h"
#include "core/eventscript/script_encoder.h"
#include "core/files/atomic_file.h"
#include "core/files/text_file.h"
#include "core/reflists/reference_tables.h"

#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

std::string withEventNumber(std::string script, std::size_t event) {
    char number[8];
    std::snprintf(number, sizeof number, "%04zX", event);
    const std::string placeholder = "{event}";
    for (std::size_t at = script.find(placeholder); at != std::string::npos;
         at = script.find(placeholder, at))
        script.replace(at, placeholder.size(), number);
    return script;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s LISTS-DIR OUT.EVT SCRIPT...\n", argv[0]);
        return 2;
    }
    using namespace margrove;
    auto tables = std::make_unique<ReferenceTableSet>();
    loadReferenceTables(argv[1], *tables);
    // The sample lists are written in code page 1252.
    const auto codePage = AnsiCodePage::create(1252);
    const InstructionSet instructions(*tables, *codePage);
    std::vector<std::string> scripts;
    for (int i = 3; i < argc; ++i)
        scripts.push_back(readInputFile(argv[i], std::cin));

    std::string file;
    for (std::size_t event = 0; event < EventNamesLoaded; ++event) {
        const std::size_t chosen = event % scripts.size();
        const std::string text = withEventNumber(scripts[chosen], event);
        const EncodedScript script = encodeScript(text, instructions, PsxEventRecordSize);
        printSourceErrors(std::cerr, argv[3 + chosen], text, script.errors);
        if (!script.errors.empty())
            return 1;
        file.append(script.record.begin(), script.record.end());
    }
    if (const int error = replaceFileContents(argv[2], file)) {
        std::fprintf(stderr, "%s: %s\n", argv[2], writeFailureText(error).c_str());
        return 1;
    }
    return 0;
}
