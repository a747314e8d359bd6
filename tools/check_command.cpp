#include "core/listtext/list_file_scan.h"
#include "core/platform/io_error.h"
#include "core/reflists/list_files.h"
#include "tools/commands.h"

#include <algorithm>
#include <optional>

namespace margrove::tools {

namespace {

std::string counted(std::size_t count, std::string_view one, std::string_view many) {
    return std::to_string(count) + ' ' + std::string(count == 1 ? one : many);
}

std::string range(std::size_t first, std::size_t last) {
    return first == last ? std::to_string(first)
                         : std::to_string(first) + " to " + std::to_string(last);
}

// One line a finding, each indented under the file's line.
void reportOutcome(std::ostream& out, const ListFileSpec& file, const ListFileScan& scan,
                   const ListLoadOutcome& outcome) {
    const bool matrix = file.format == ListFormat::ByteMatrix;
    const std::string entries = matrix ? "type codes" : "entries";
    const std::string entry = matrix ? "type code" : "entry";
    out << ": " << scan.fileSize << " bytes, " << counted(outcome.entriesFound, entry, entries)
        << " found, " << outcome.entriesTaken
        << " taken: " << (outcome.loadsWhole() ? "loads whole" : "does not load whole") << '\n';
    if (outcome.bytesCut > 0)
        out << "  cut: bytes " << range(ListBufferSize, scan.fileSize - 1) << " lie past the "
            << ListBufferSize << "-byte buffer and are never read\n";
    if (outcome.dropsRunOnString)
        out << "  dropped: entry " << outcome.entriesStored
            << " runs into the buffer's end without its terminator\n";
    if (outcome.bytesNotTaken > 0)
        out << "  not taken: " << counted(outcome.entriesNotTaken, entry, entries) << " ("
            << outcome.bytesNotTaken << " bytes) after the last one taken are never looked at\n";
    if (outcome.entriesLeftEmpty() > 0)
        out << "  left empty: " << entries << ' '
            << range(outcome.entriesStored, outcome.entriesTaken - 1)
            << (matrix ? " read as 0" : "") << '\n';
    const bool odd = scan.fileSize % 2 == 1 && file.format == ListFormat::WideStrings;
    if (odd && outcome.bytesPastEnd == 1)
        out << "  note: the file's length is odd; its last byte is the low half of the last "
               "entry's terminator\n";
    else if (odd && outcome.bytesPastEnd == 3)
        out << "  note: the file's length is odd; its last byte is the low byte of a unit "
               "whose high byte reads as 0, and the last entry has no terminator\n";
    else if (outcome.bytesPastEnd > 0)
        out << "  note: the last entry has no terminator; the zero after the file's end ends "
               "it\n";
}

// The instruction list decides what a record decodes to; loaded whole but
// empty, it is as good as missing.
bool namesNoInstruction(const ListFileSpec& file, const ListFileScan& scan,
                        const ListLoadOutcome& outcome) {
    if (std::string_view(file.path) != "lists/instructions.lst")
        return false;
    const auto stored =
        scan.byteEntries.begin() +
        static_cast<std::ptrdiff_t>(std::min(outcome.entriesStored, scan.byteEntries.size()));
    return std::all_of(scan.byteEntries.begin(), stored,
                       [](const std::string& name) { return name.empty(); });
}

int runCheck(const CommandLine& line, ToolStreams& streams) {
    const std::string folder = line.arguments.empty() ? "." : line.arguments[0];
    bool whole = true;
    std::optional<std::string> stoppedAt; // the first file that fails: the editor stops there
    for (const ListFileSpec& file : listFiles()) {
        // Read as the editor reads; shown without a leading "./".
        const std::string path = folder + "/" + file.path;
        const std::string shown = folder == "." ? std::string(file.path) : path;
        streams.out << shown;
        try {
            const ListFileScan scan = scanListFile(path, file.format);
            const ListLoadOutcome outcome = loadOutcome(scan, file.entriesTaken);
            reportOutcome(streams.out, file, scan, outcome);
            whole = whole && outcome.loadsWhole();
            if (namesNoInstruction(file, scan, outcome)) {
                streams.out << "  empty: the list names no instruction at all; every record "
                               "would decode as raw bytes\n";
                whole = false;
            }
        } catch (const InOutError& error) {
            streams.out << ": " << error.what() << '\n';
            whole = false;
            if (!stoppedAt)
                stoppedAt = shown;
            continue;
        }
        if (stoppedAt)
            streams.out << "  not loaded: the editor stops at " << *stoppedAt
                        << " and leaves this table empty\n";
    }
    return whole ? ExitSuccess : ExitFailure;
}

} // namespace

const Command& checkCommand() {
    static const Command command{
        "check",
        "check [DIR]",
        "tell whether each list file loads whole",
        "Reads the seven list files under DIR/lists (DIR defaults to \".\") in the\n"
        "editor's order, with the editor's code, and prints for each: the error's text\n"
        "when it cannot be read, or its size, the entries found in it against the\n"
        "entries its table takes, and what the editor would cut (bytes past its\n"
        "16384-byte buffer), drop (a string that runs into the buffer's end without\n"
        "its terminator), not take (entries after the last one its table takes) or\n"
        "leave empty (entries the file does not reach). Files after one that fails\n"
        "are checked too, though the editor stops at the first failure. An instruction\n"
        "list that names no instruction at all is said to be empty: every record\n"
        "would decode as raw bytes.\n\n"
        "The exit code is 0 when every file loads whole and the instruction list names\n"
        "an instruction, else 1.\n",
        ArgumentSpec{{}, 0, 1},
        runCheck,
    };
    return command;
}

} // namespace margrove::tools
