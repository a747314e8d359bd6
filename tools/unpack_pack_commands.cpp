#include "core/base/error_printer.h"
#include "core/base/path_names.h"
#include "core/events/event_record.h"
#include "core/eventscript/event_file_text.h"
#include "core/eventscript/folder_manifest.h"
#include "core/eventscript/script_list_files.h"
#include "core/files/atomic_file.h"
#include "core/files/file_argument.h"
#include "core/files/same_file.h"
#include "core/files/text_file.h"
#include "tools/commands.h"
#include "tools/event_file_tables.h"
#include "tools/shared_options.h"
#include "tools/shell_word.h"
#include "tools/unpacked_folder_write.h"
#include "tools/write_options.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace margrove::tools {

namespace {

// The names of the folder's entries; a folder that cannot be read ends the
// command with the reason.
std::vector<std::string> entriesOf(const OpenFolder& folder) {
    int error = folder.error();
    std::vector<std::string> names;
    if (error == 0)
        names = entryNames(folder, error);
    if (error != 0)
        throw CommandFailure(folder.path() + ": cannot read the folder: " + std::strerror(error));
    return names;
}

bool isUnpackedFileName(const std::string& name) {
    return recordFileIndex(name) || isOldRecordFileName(name) || name == TailFileName ||
           name == PlatformFileName;
}

// Refuses a folder whose record files have the names of earlier versions,
// with the command that gives them their names now.
void refuseOldRecordFileNames(const std::string& folder, const std::vector<std::string>& names) {
    const auto old = std::ranges::find_if(names, isOldRecordFileName);
    if (old == names.end())
        return;
    throw CommandFailure(
        pathIn(folder, *old) + ": record files are now named NNN" + std::string(RecordFileSuffix) +
        ", not NNN" + std::string(OldRecordFileSuffix) +
        "; nothing written; rename them all with: " + "(cd " + quotedForShell(folder) +
        " && for f in *.txt; do case ${f%.txt} in *[!0-9A-F]*|?|?"
        "?) ;; *) mv -- \"$f\" "
        "\"${f%.txt}.mgs\";; esac; done)");
}

// Makes the folder name in parent, when missing, and opens it.
OpenFolder madeFolder(const OpenFolder& parent, const std::string& name, const std::string& path) {
    if (parent.error() != 0)
        throw CommandFailure(path + ": cannot make the folder: " + std::strerror(parent.error()));
    if (::mkdirat(parent.fd(), name.c_str(), 0777) != 0 && errno != EEXIST)
        throw CommandFailure(path + ": cannot make the folder: " + std::strerror(errno));
    OpenFolder folder(parent, name, path);
    if (folder.error() != 0)
        throw CommandFailure(path + ": cannot make the folder: " +
                             std::strerror(folder.error() == ELOOP ? ENOTDIR : folder.error()));
    return folder;
}

// FOLDER without the slashes that may end it, which name no file.
std::string withoutEndingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

void removeIn(const OpenFolder& folder, const std::string& name) {
    if (::unlinkat(folder.fd(), name.c_str(), 0) != 0 && errno != ENOENT)
        throw CommandFailure(folder.pathOf(name) +
                             ": cannot remove the file: " + std::strerror(errno));
}

// Refuses, before anything in the folder is removed or written, what would
// stop unpack halfway: a name to write that could not be replaced (a folder
// or a read-only file in its place, ...), an earlier file to remove that is
// a folder, and any of these names that is one of the inputs.
void refuseUnwritableFolder(const OpenFolder& folder, const std::string& folderPath,
                            const std::vector<std::string>& earlier,
                            const std::vector<std::string>& written, const InputFiles& inputs,
                            bool breakHardLinks) {
    for (const std::string& name : earlier) {
        const std::string path = pathIn(folderPath, name);
        inputs.refuseOutput(path, identityIn(folder.fd(), name));
        struct stat info {};
        if (std::ranges::find(written, name) == written.end() &&
            ::fstatat(folder.fd(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISDIR(info.st_mode))
            throw CommandFailure(path + ": cannot remove the file: " + std::strerror(EISDIR));
    }
    for (const std::string& name : written) {
        const std::string path = pathIn(folderPath, name);
        inputs.refuseOutput(path, identityIn(folder.fd(), name));
        refuseUnreplaceableIn(folder, name, path, breakHardLinks);
    }
}

} // namespace

void writeUnpackedFolder(const std::string& path, const UnpackedFolderWrite& how,
                         const UnpackedFiles& files, ToolStreams& streams) {
    const std::string folderPath = withoutEndingSlashes(path);
    // FOLDER is written in its parent's lock, through descriptors taken once:
    // a link to FOLDER is followed here, and never again.
    const ResolvedPath resolved = resolvePath(folderPath);
    const OpenFolder parent(resolved.folder);
    lockForWriting(parent, folderPath);
    const OpenFolder folder = madeFolder(parent, resolved.name, folderPath);
    std::vector<std::string> earlier = entriesOf(folder);
    std::erase_if(earlier, [](const std::string& name) { return !isUnpackedFileName(name); });
    std::ranges::sort(earlier);
    if (!earlier.empty() && !how.force)
        throw CommandFailure(folderPath + " already holds an unpacked event file (" +
                             earlier.front() + (earlier.size() > 1 ? ", ..." : "") +
                             "); nothing written" + how.heldFolderHint);
    refuseUnwritableFolder(folder, folderPath, earlier, how.names, InputFiles(how.inputs),
                           how.breakHardLinks);
    removeAbandonedTemporaries(folder);
    // Without its manifest the folder is known to be incomplete until the
    // last record is written: pack refuses it meanwhile.
    removeIn(folder, std::string(PlatformFileName));

    std::set<std::string> written;
    std::string manifest;
    const auto write = [&](const std::string& name, std::string_view contents, bool flush) {
        ReplaceOptions options;
        options.flush = flush;
        replaceInFolder(notesOn(streams), folder, name, pathIn(folderPath, name), contents, options,
                        how.breakHardLinks);
    };
    files([&](const std::string& name, std::string contents) {
        if (name == PlatformFileName) {
            manifest = std::move(contents);
            return;
        }
        // Flushed once for the whole folder below, not file by file.
        write(name, contents, false);
        written.insert(name);
    });
    for (const std::string& name : earlier)
        if (name != PlatformFileName && !written.contains(name))
            removeIn(folder, name);
    if (const int error = flushFileSystem(folder))
        throw CommandFailure(folderPath +
                             ": cannot flush the folder to disk: " + std::strerror(error));
    write(std::string(PlatformFileName), manifest, true);
}

namespace {

int runUnpack(const CommandLine& line, ToolStreams& streams) {
    const std::string& eventPath = line.arguments[1];
    const std::unique_ptr<EventFileText> text = eventFileTextIn(line.arguments[0], true, streams);
    const std::string file = readInputFile(eventPath, streams.in);
    const auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(file.data()), file.size());
    writeUnpackedFolder(
        line.arguments[2],
        {line.has(ForceOption.name), line.has(BreakHardLinksOption.name),
         inputsWithLists(line.arguments[0], {eventPath}),
         unpackedFileNames(file.size(), line.has(PspOption.name)), "; --force replaces it"},
        [&](const UnpackedFileWriter& write) {
            unpackEventFile(bytes, line.has(PspOption.name), *text, write);
        },
        streams);
    return ExitSuccess;
}

// The manifest of the folder that pack reads; refuses a folder without one,
// with another platform's, or with one that cannot be read.
FolderManifest manifestOf(const std::string& folder, const std::vector<std::string>& names,
                          bool isPSP, std::istream& in) {
    const std::string path = pathIn(folder, PlatformFileName);
    if (std::ranges::find(names, PlatformFileName) == names.end())
        throw CommandFailure(
            path + " is missing: an unpack that did not finish leaves none, and the folder may "
                   "lack records; unpack again, or write the file by hand: PSX or PSP on its "
                   "first line, then 'records N' and 'tail N' (the bytes of tail.bin); nothing "
                   "written");
    std::string fault;
    const std::optional<FolderManifest> manifest =
        readFolderManifest(readInputFile(path, in), fault);
    if (!manifest)
        throw CommandFailure(path + ": " + fault + "; nothing written");
    if (manifest->isPSP != isPSP)
        throw CommandFailure(folder + " was unpacked for " + (manifest->isPSP ? "PSP" : "PSX") +
                             (manifest->isPSP ? "; give --psp" : "; leave out --psp") +
                             "; nothing written");
    return *manifest;
}

std::optional<std::uint64_t> tailSizeIn(const std::string& folder,
                                        const std::vector<std::string>& names) {
    struct stat info {};
    const std::string path = pathIn(folder, TailFileName);
    if (std::ranges::find(names, TailFileName) == names.end() || ::stat(path.c_str(), &info) != 0)
        return std::nullopt;
    return static_cast<std::uint64_t>(info.st_size);
}

std::string gapText(const std::string& folder, std::pair<std::size_t, std::size_t> gap) {
    if (gap.first == gap.second)
        return pathIn(folder, recordFileName(gap.first)) + " is missing";
    return pathIn(folder, recordFileName(gap.first)) + " to " +
           pathIn(folder, recordFileName(gap.second)) + " are missing";
}

int runPack(const CommandLine& line, ToolStreams& streams) {
    const bool isPSP = line.has(PspOption.name);
    const std::size_t recordSize = eventRecordSize(isPSP);
    const std::string& folder = line.arguments[1];
    const std::string& eventPath = line.arguments[2];
    const WriteTarget target =
        writeTargetFor(eventPath, line, inputsWithLists(line.arguments[0], {}));
    target.refuseUnreplaceable();
    std::vector<std::string> names = entriesOf(OpenFolder(folder));
    std::ranges::sort(names);
    refuseOldRecordFileNames(folder, names);
    const FolderManifest manifest = manifestOf(folder, names, isPSP, streams.in);
    const std::vector<FolderFault> faults =
        unpackedFolderFaults(names, manifest, tailSizeIn(folder, names), recordSize);
    for (const FolderFault& fault : faults)
        reportError(streams, pathIn(folder, fault.file) + " " + fault.reason);
    const RecordFileRun run = recordFileRun(names);
    for (const auto& gap : run.missing)
        reportError(streams, gapText(folder, gap));
    if (!faults.empty() || !run.missing.empty()) {
        reportError(streams, outputName(eventPath) + " not written");
        return ExitFailure;
    }
    // Each input is checked against the output as it is read, not looked up again.
    const WrittenFile& written = target.written();
    if (std::ranges::find(names, PlatformFileName) != names.end())
        written.refuseInput(pathIn(folder, PlatformFileName));
    const std::unique_ptr<EventFileText> text = eventFileTextIn(line.arguments[0], false, streams);
    const bool hasTail = std::ranges::find(names, TailFileName) != names.end();
    const std::string tail =
        hasTail ? readInputFile(pathIn(folder, TailFileName), streams.in, written) : std::string();
    // The records go to the file as they are encoded, never held whole.
    const bool packed = target.write(streams.out, notesOn(streams), [&](const ContentsSink& write) {
        return packEventFile(
            run.records,
            [&](std::size_t index) {
                return readInputFile(pathIn(folder, recordFileName(index)), streams.in, written);
            },
            tail, text->instructions(), recordSize,
            [&](std::size_t index, std::string_view script, std::span<const SourceError> errors) {
                printSourceErrors(streams.err, pathIn(folder, recordFileName(index)), script,
                                  errors);
            },
            write);
    });
    if (!packed) {
        reportError(streams, outputName(eventPath) + " not written");
        return ExitFailure;
    }
    return ExitSuccess;
}

} // namespace

const Command& unpackCommand() {
    static const std::string help =
        "Loads DIR/lists/*.lst once and writes each whole record of EVENT-FILE into\n"
        "FOLDER (made if missing) as script text, one file per record, named by the\n"
        "record's index in upper-case hexadecimal as the event list names events:\n"
        "000.mgs, 001.mgs, ... 1F3.mgs (more digits only past FFF; .mgs for\n"
        "\"Margrove script\"). Each file is a comment line '; NNN NAME' (the event's\n"
        "name from events_PSX_US.lst, control characters written as \\x0A) and then\n"
        "what 'decode' prints for the record.\n"
        "Bytes after the last whole record go to FOLDER/tail.bin unchanged.\n\n"
        "FOLDER/platform.txt is the folder's manifest, three lines: PSX or PSP, then\n"
        "'records N' (how many record files) and 'tail N' (the bytes of tail.bin,\n"
        "0 without one). unpack removes it first and writes it last, once every\n"
        "record is on disk, so that 'pack' refuses a folder that an interrupted\n"
        "unpack left behind. 'pack' makes the same file again.\n\n" +
        optionsHelp(
            11, {PspHelp,
                 {ForceOption.name, "replace an earlier unpacked file in FOLDER: its NNN.mgs (and\n"
                                    "the NNN.txt of earlier versions) and tail.bin that this file\n"
                                    "does not give are removed, and nothing else"}}) +
        std::string(BreakHardLinksHelp) +
        "\n"
        "Without --force, a FOLDER that already holds any NNN.mgs, tail.bin or\n"
        "platform.txt is refused. With it, every name to write is checked before\n"
        "anything is removed: a folder or a read-only file in its place is refused,\n"
        "and so is one of the inputs. Each file is written under a temporary name and\n"
        "renamed, so a symbolic link in FOLDER is replaced, never written through;\n"
        "the folder's file system is flushed to disk once before the manifest.\n"
        "Errors go to standard error with the file's name and the reason; the exit\n"
        "code is then 1.\n\n"
        "One command writes in FOLDER's parent folder at a time: another one waits\n"
        "for it up to 10 seconds, then gives up.\n";
    static const Command command{
        "unpack",
        "unpack [--psp] [--force] DIR EVENT-FILE FOLDER",
        "write every record of an event file as a script text file",
        help,
        ArgumentSpec{{PspOption, ForceOption, BreakHardLinksOption}, 3, 3},
        runUnpack,
    };
    return command;
}

const Command& packCommand() {
    static const std::string help =
        "Loads DIR/lists/*.lst once and encodes FOLDER/000.mgs up to the highest\n"
        "NNN.mgs present, each into one record as 'encode' does, appends\n"
        "FOLDER/tail.bin when present and writes EVENT-FILE in one step ('-' for\n"
        "standard output). After 'unpack', the file is the same byte for byte.\n\n" +
        optionsHelp(9, {PspHelp}) + std::string(BreakHardLinksHelp) +
        "\n"
        "FOLDER must be whole, as its manifest platform.txt says (see 'unpack'):\n"
        "refused, each with the file it concerns, are a FOLDER without platform.txt\n"
        "(an unpack that did not finish), one for the other platform, fewer or more\n"
        "record files than its 'records', a tail.bin of another size than its\n"
        "'tail' or of a record's size or more, a missing number in the run, and any\n"
        "file named like a record in another letter case or with other digits\n"
        "(1f3.mgs, 01F3.mgs), and any record file named NNN.txt, as earlier\n"
        "versions named them (the message gives the command that renames them).\n"
        "A platform.txt of one line, from an earlier unpack, has no counts to\n"
        "check. Every fault of every script is reported as\n"
        "FOLDER/NNN.mgs:LINE:COLUMN: error: message, a header that names another\n"
        "record than the file's name included, as put refuses it; on any error\n"
        "EVENT-FILE is left as it was and the exit code is 1.\n\n" +
        std::string(WriterNote);
    static const Command command{
        "pack",
        "pack [--psp] DIR FOLDER EVENT-FILE",
        "write an event file from a folder that 'unpack' wrote",
        help,
        ArgumentSpec{{PspOption, BreakHardLinksOption}, 3, 3},
        runPack,
    };
    return command;
}

} // namespace margrove::tools
