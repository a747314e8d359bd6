#include "events/event_record.h"
#include "tools/commands.h"

#include <climits>
#include <cstdio>

namespace margrove::tools {

namespace {

// A decimal number, or hexadecimal after 0x, from 0 to INT_MAX.
int eventIndex(const std::string& text) {
    const bool hex = text.starts_with("0x") || text.starts_with("0X");
    const std::string digits = hex ? text.substr(2) : text;
    const std::string allowed = hex ? "0123456789abcdefABCDEF" : "0123456789";
    if (digits.empty() || digits.find_first_not_of(allowed) != std::string::npos)
        throw UsageError("INDEX must be a decimal number or hexadecimal after 0x: " + text);
    long long value = 0;
    for (char c : digits) {
        const int digit = c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
        value = value * (hex ? 16 : 10) + digit;
        if (value > INT_MAX)
            throw UsageError("INDEX is too large: " + text);
    }
    return static_cast<int>(value);
}

void printHexDump(std::ostream& out, const EventRecord& record) {
    constexpr std::size_t perLine = 16;
    for (std::size_t offset = 0; offset < record.size(); offset += perLine) {
        char text[32];
        std::snprintf(text, sizeof text, "%08zx ", offset);
        out << text;
        std::string shown;
        for (std::size_t i = offset; i < offset + perLine && i < record.size(); ++i) {
            std::snprintf(text, sizeof text, i - offset == 8 ? "  %02x" : " %02x", record[i]);
            out << text;
            shown += record[i] >= 0x20 && record[i] < 0x7F ? static_cast<char>(record[i]) : '.';
        }
        out << "  |" << shown << "|\n";
    }
}

int runRecord(const CommandLine& line, ToolStreams& streams) {
    const int index = eventIndex(line.arguments[1]);
    const EventRecord record = readEventRecord(line.arguments[0], index, line.has("--psp"));
    if (line.has("--raw"))
        streams.out.write(reinterpret_cast<const char*>(record.data()),
                          static_cast<std::streamsize>(record.size()));
    else
        printHexDump(streams.out, record);
    return ExitSuccess;
}

} // namespace

const Command& recordCommand() {
    static const Command command{
        "record",
        "record [--psp] [--raw] FILE INDEX",
        "print one event's record from an event file",
        "Reads event INDEX's record from FILE as the editor's double-click on the event\n"
        "list does: 8192 bytes from INDEX x 8192, or with --psp 10240 bytes from\n"
        "INDEX x 10240. INDEX is decimal, or hexadecimal after 0x (0x1F3 is 499).\n\n"
        "  --psp  PSP records of 10240 bytes instead of PSX records of 8192\n"
        "  --raw  write the record's bytes unchanged instead of a hex dump\n\n"
        "The hex dump gives a line for every 16 bytes: the offset within the record,\n"
        "the bytes in hex and the printable ones as text. When the record cannot be\n"
        "read (\"File not found\", \"Read beyond end of file\", ...) nothing is written\n"
        "to standard output, the error goes to standard error and the exit code is 1.\n",
        ArgumentSpec{{{"--psp", false}, {"--raw", false}}, 2, 2},
        runRecord,
    };
    return command;
}

} // namespace margrove::tools
