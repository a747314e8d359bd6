#include "core/events/event_record.h"
#include "core/events/record_hex_dump.h"
#include "tools/commands.h"
#include "tools/number_argument.h"
#include "tools/shared_options.h"

namespace margrove::tools {

namespace {

int runRecord(const CommandLine& line, ToolStreams& streams) {
    const int index = numberArgument(line.arguments[1], "INDEX");
    const EventRecord record = readEventRecord(line.arguments[0], index, line.has(PspOption.name));
    if (line.has("--raw"))
        streams.out.write(reinterpret_cast<const char*>(record.data()),
                          static_cast<std::streamsize>(record.size()));
    else
        streams.out << hexDumpText(record);
    return ExitSuccess;
}

} // namespace

const Command& recordCommand() {
    static const std::string help =
        "Reads event INDEX's record from FILE as the editor's double-click on the event\n"
        "list does: 8192 bytes from INDEX x 8192, or with --psp 10240 bytes from\n"
        "INDEX x 10240. INDEX is decimal, or hexadecimal after 0x (0x1F3 is 499).\n\n" +
        optionsHelp(
            9, {PspHelp, {"--raw", "write the record's bytes unchanged instead of a hex dump"}}) +
        "\n"
        "The hex dump gives a line for every 16 bytes: the offset within the record,\n"
        "the bytes in hex and the printable ones as text. When the record cannot be\n"
        "read (\"File not found\", \"Read beyond end of file\", ...) nothing is written\n"
        "to standard output, the error goes to standard error and the exit code is 1.\n";
    static const Command command{
        "record",
        "record [--psp] [--raw] FILE INDEX",
        "print one event's record from an event file",
        help,
        ArgumentSpec{{PspOption, {"--raw", false}}, 2, 2},
        runRecord,
    };
    return command;
}

} // namespace margrove::tools
