#include "events/event_record.h"
#include "eventscript/event_file_text.h"
#include "platform/atomic_file.h"
#include "tools/commands.h"
#include "tools/error_printer.h"
#include "tools/event_file_tables.h"
#include "tools/file_argument.h"
#include "tools/output_file.h"
#include "tools/same_file.h"
#include "tools/text_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace margrove::tools {

namespace {

// The names of the folder's entries; a folder that cannot be read ends the
// command with the reason.
std::vector<std::string> entriesOf(const std::string& folder) {
    std::error_code error;
    std::vector<std::string> names;
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error))
        names.push_back(entry->path().filename().string());
    if (error)
        throw CommandFailure(folder + ": cannot read the folder: " + error.message());
    return names;
}

bool isUnpackedFileName(const std::string& name) {
    return recordFileIndex(name) || name == TailFileName || name == PlatformFileName;
}

void makeFolder(const std::string& folder) {
    if (::mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST)
        throw CommandFailure(folder + ": cannot make the folder: " + std::strerror(errno));
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        throw CommandFailure(folder + ": cannot make the folder: " + std::strerror(ENOTDIR));
}

int runUnpack(const CommandLine& line, ToolStreams& streams) {
    const bool isPSP = line.has("--psp");
    const std::string& eventPath = line.arguments[1];
    const std::string& folder = line.arguments[2];
    const std::unique_ptr<EventFileText> text = eventFileTextIn(line.arguments[0], true, streams);
    const std::string file = readInputFile(eventPath, streams.in);
    makeFolder(folder);
    std::vector<std::string> earlier = entriesOf(folder);
    std::erase_if(earlier, [](const std::string& name) { return !isUnpackedFileName(name); });
    std::ranges::sort(earlier);
    if (!earlier.empty() && !line.has("--force"))
        throw CommandFailure(folder + " already holds an unpacked event file (" + earlier.front() +
                             (earlier.size() > 1 ? ", ..." : "") +
                             "); nothing written; --force replaces it");
    // --force replaces these: the event file read must not be one of them.
    for (const std::string& name : earlier)
        refuseOutputOverInput(pathIn(folder, name), {eventPath});
    std::set<std::string> written;
    const auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(file.data()), file.size());
    unpackEventFile(bytes, isPSP, *text, [&](const std::string& name, std::string contents) {
        const std::string path = pathIn(folder, name);
        // Flushed once for the whole folder below, not file by file.
        if (const int error = replaceFileContents(path, contents, ReplaceOptions{false, {}}))
            throw CommandFailure(path + ": cannot write the file: " + writeFailureText(error));
        written.insert(name);
    });
    for (const std::string& name : earlier)
        if (!written.contains(name) && ::unlink(pathIn(folder, name).c_str()) != 0)
            throw CommandFailure(pathIn(folder, name) +
                                 ": cannot remove the file: " + std::strerror(errno));
    if (const int error = flushFileSystem(folder))
        throw CommandFailure(folder + ": cannot flush the folder to disk: " + std::strerror(error));
    return ExitSuccess;
}

// Refuses a folder unpacked for the other platform.
void checkPlatform(const std::string& folder, const std::vector<std::string>& names, bool isPSP,
                   std::istream& in) {
    if (std::ranges::find(names, PlatformFileName) == names.end())
        return;
    const std::string path = pathIn(folder, PlatformFileName);
    const std::optional<bool> named = platformNamed(readInputFile(path, in));
    if (!named)
        throw CommandFailure(path + " names neither PSX nor PSP; nothing written");
    if (*named != isPSP)
        throw CommandFailure(folder + " was unpacked for " + (*named ? "PSP" : "PSX") +
                             (*named ? "; give --psp" : "; leave out --psp") + "; nothing written");
}

std::string gapText(const std::string& folder, std::pair<std::size_t, std::size_t> gap) {
    if (gap.first == gap.second)
        return pathIn(folder, recordFileName(gap.first)) + " is missing";
    return pathIn(folder, recordFileName(gap.first)) + " to " +
           pathIn(folder, recordFileName(gap.second)) + " are missing";
}

int runPack(const CommandLine& line, ToolStreams& streams) {
    const bool isPSP = line.has("--psp");
    const std::string& folder = line.arguments[1];
    const std::string& eventPath = line.arguments[2];
    const std::vector<std::string> names = entriesOf(folder);
    checkPlatform(folder, names, isPSP, streams.in);
    const RecordFileRun run = recordFileRun(names);
    for (const auto& gap : run.missing)
        reportError(streams, gapText(folder, gap));
    if (!run.missing.empty()) {
        reportError(streams, outputName(eventPath) + " not written");
        return ExitFailure;
    }
    // Each input is checked against the output as it is read, not looked up again.
    const WrittenFile written(eventPath);
    if (std::ranges::find(names, PlatformFileName) != names.end())
        written.refuseInput(pathIn(folder, PlatformFileName));
    const std::unique_ptr<EventFileText> text = eventFileTextIn(line.arguments[0], false, streams);
    const bool hasTail = std::ranges::find(names, TailFileName) != names.end();
    const std::string tail =
        hasTail ? readInputFile(pathIn(folder, TailFileName), streams.in, written) : std::string();
    const std::optional<std::string> file = packEventFile(
        run.records,
        [&](std::size_t index) {
            return readInputFile(pathIn(folder, recordFileName(index)), streams.in, written);
        },
        tail, text->instructions(), eventRecordSize(isPSP),
        [&](std::size_t index, std::string_view script, std::span<const SourceError> errors) {
            printSourceErrors(streams.err, pathIn(folder, recordFileName(index)), script, errors);
        });
    if (!file) {
        reportError(streams, outputName(eventPath) + " not written");
        return ExitFailure;
    }
    return writeOutputFile(streams, eventPath, *file);
}

} // namespace

const Command& unpackCommand() {
    static const Command command{
        "unpack",
        "unpack [--psp] [--force] DIR EVENT-FILE FOLDER",
        "write every record of an event file as a script text file",
        "Loads DIR/lists/*.lst once and writes each whole record of EVENT-FILE into\n"
        "FOLDER (made if missing) as script text, one file per record, named by the\n"
        "record's index in upper-case hexadecimal as the event list names events:\n"
        "000.txt, 001.txt, ... 1F3.txt (more digits only past FFF). Each file is a\n"
        "comment line '; NNN NAME' (the event's name from events_PSX_US.lst, control\n"
        "characters written as \\x0A) and then what 'decode' prints for the record.\n"
        "Bytes after the last whole record go to FOLDER/tail.bin unchanged, and\n"
        "FOLDER/platform.txt says PSX or PSP. 'pack' makes the same file again.\n\n"
        "  --psp    PSP records of 10240 bytes instead of PSX records of 8192\n"
        "  --force  replace an earlier unpacked file in FOLDER: its NNN.txt, tail.bin\n"
        "           and platform.txt that this file does not give are removed\n\n"
        "Without --force, a FOLDER that already holds any NNN.txt, tail.bin or\n"
        "platform.txt is refused. Each file is written under a temporary name and\n"
        "renamed; the folder's file system is flushed to disk once at the end.\n"
        "Errors go to standard error with the file's name and the reason; the exit\n"
        "code is then 1.\n",
        ArgumentSpec{{{"--psp", false}, {"--force", false}}, 3, 3},
        runUnpack,
    };
    return command;
}

const Command& packCommand() {
    static const Command command{
        "pack",
        "pack [--psp] DIR FOLDER EVENT-FILE",
        "write an event file from a folder that 'unpack' wrote",
        "Loads DIR/lists/*.lst once and encodes FOLDER/000.txt up to the highest\n"
        "NNN.txt present, each into one record as 'encode' does, appends\n"
        "FOLDER/tail.bin when present and writes EVENT-FILE in one step ('-' for\n"
        "standard output). After 'unpack', the file is the same byte for byte.\n\n"
        "  --psp  PSP records of 10240 bytes instead of PSX records of 8192\n\n"
        "A FOLDER whose platform.txt names the other platform is refused, and so is\n"
        "a missing number in the run (the missing file is named). Every fault of\n"
        "every script is reported as FOLDER/NNN.txt:LINE:COLUMN: error: message; on\n"
        "any error EVENT-FILE is left as it was and the exit code is 1.\n",
        ArgumentSpec{{{"--psp", false}}, 3, 3},
        runPack,
    };
    return command;
}

} // namespace margrove::tools
