#include "core/base/path_names.h"
#include "core/events/event_record.h"
#include "core/eventscript/script_list_files.h"
#include "core/files/file_argument.h"
#include "core/files/same_file.h"
#include "core/files/text_file.h"
#include "core/merge/event_file_merge.h"
#include "tools/commands.h"
#include "tools/event_file_tables.h"
#include "tools/shared_options.h"
#include "tools/shell_word.h"
#include "tools/unpacked_folder_write.h"
#include "tools/write_options.h"

#include <algorithm>
#include <cctype>
#include <sys/stat.h>

namespace margrove::tools {

namespace {

constexpr OptionSpec GitOption{"--git", false};
constexpr OptionSpec ConflictsOption{"--conflicts", true};

// The five arguments in either form: as given, or as git's %O %A %B %P.
struct MergeCall {
    std::string listsFolder;
    std::string base;
    std::string ours;
    std::string theirs;
    std::string out;          // OURS itself as git's driver
    std::string workTreeFile; // git's %P; empty outside git
    bool isPSP = false;
};

MergeCall mergeCallOf(const CommandLine& line) {
    const std::vector<std::string>& words = line.arguments;
    const bool git = line.has(GitOption.name);
    if (git && line.has(ConflictsOption.name))
        throw UsageError("--conflicts and --git go apart: git's driver writes its conflicts "
                         "beside the work-tree file");
    return {words[0],
            words[1],
            words[2],
            words[3],
            git ? words[2] : words[4],
            git ? words[4] : std::string(),
            line.has(PspOption.name)};
}

MergeLabels labelsOf(const MergeCall& call) {
    if (call.workTreeFile.empty())
        return {call.ours, call.base, call.theirs};
    return {call.workTreeFile + " (ours)", call.workTreeFile + " (base)",
            call.workTreeFile + " (theirs)"};
}

std::span<const std::uint8_t> bytesOf(const std::string& file) {
    return {reinterpret_cast<const std::uint8_t*>(file.data()), file.size()};
}

// "BASE.EVT 16384 bytes (2 records)", with " and N bytes" for a tail.
std::string sizeText(const std::string& path, std::size_t size, std::size_t recordSize) {
    const EventFileLayout layout = eventFileLayout(size, recordSize);
    std::string text = inputName(path) + " " + std::to_string(size) + " bytes (" +
                       std::to_string(layout.records) +
                       (layout.records == 1 ? " record" : " records");
    if (layout.tailSize > 0)
        text += " and " + std::to_string(layout.tailSize) + " bytes";
    return text + ")";
}

void refuseUnequalSizes(const MergeCall& call, std::span<const std::string> files,
                        std::size_t recordSize) {
    if (files[0].size() == files[1].size() && files[1].size() == files[2].size())
        return;
    throw CommandFailure("the three event files differ in size: " +
                         sizeText(call.base, files[0].size(), recordSize) + ", " +
                         sizeText(call.ours, files[1].size(), recordSize) + ", " +
                         sizeText(call.theirs, files[2].size(), recordSize) +
                         "; a merge needs three of one size; nothing written");
}

// The first of FILE.merge, FILE.merge.2, ... that names nothing yet.
std::string freeConflictsFolder(const std::string& workTreeFile) {
    const std::string stem = workTreeFile + ".merge";
    std::string name = stem;
    struct stat info {};
    for (int number = 2; ::lstat(name.c_str(), &info) == 0; ++number)
        name = stem + "." + std::to_string(number);
    return name;
}

// A word for a POSIX shell: as it is when no character in it has a meaning,
// else quoted.
std::string shellWord(const std::string& word) {
    constexpr std::string_view plainMarks = "/._-+%,:=@";
    const bool plain = !word.empty() && std::ranges::all_of(word, [&](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) ||
               plainMarks.find(c) != std::string_view::npos;
    });
    return plain ? word : quotedForShell(word);
}

std::string rangesText(std::span<const std::pair<std::size_t, std::size_t>> ranges) {
    std::string text = "lines ";
    for (std::size_t at = 0; at < ranges.size(); ++at)
        text += (at == 0 ? "" : ", ") + std::to_string(ranges[at].first) + "-" +
                std::to_string(ranges[at].second);
    return text;
}

// Each conflict of the merge, a line: the record's number and name and where
// its markers or faults stand in its file of folder.
void printConflicts(std::ostream& out, const EventFileMerge& merge, const EventFileText& text,
                    const std::string& folder) {
    for (const RecordConflict& conflict : merge.conflicts) {
        const std::string file = pathIn(folder, recordFileName(conflict.index));
        if (conflict.faults.empty())
            out << text.label(conflict.index) << ": conflict, " << file << " "
                << rangesText(conflict.markedLines) << '\n';
        for (const std::string& fault : conflict.faults)
            out << text.label(conflict.index) << ": merged by line, but not encoded: " << file
                << " " << fault << '\n';
    }
    if (merge.tail == MergeSource::Conflict)
        out << "tail: conflict, " << pathIn(folder, TailFileName) << " holds OURS's bytes\n";
}

std::string packCommandLine(const MergeCall& call, const std::string& folder,
                            const std::string& out) {
    return std::string(ToolName) + " pack " + (call.isPSP ? "--psp " : "") +
           shellWord(call.listsFolder) + " " + shellWord(folder) + " " + shellWord(out);
}

int runMerge(const CommandLine& line, ToolStreams& streams) {
    const MergeCall call = mergeCallOf(line);
    const std::size_t recordSize = eventRecordSize(call.isPSP);
    const std::unique_ptr<EventFileText> text = eventFileTextIn(call.listsFolder, true, streams);
    const std::array<std::string, 3> files = {readInputFile(call.base, streams.in),
                                              readInputFile(call.ours, streams.in),
                                              readInputFile(call.theirs, streams.in)};
    refuseUnequalSizes(call, files, recordSize);
    const EventFileMerge merge =
        mergeEventFiles({bytesOf(files[0]), bytesOf(files[1]), bytesOf(files[2])}, recordSize,
                        *text, labelsOf(call));
    // The counts stay apart from a result written to standard output.
    std::ostream& report = isStandardStream(call.out) ? streams.err : streams.out;
    const bool git = !call.workTreeFile.empty();
    const std::string asked =
        line.has(ConflictsOption.name) ? line.value(ConflictsOption.name) : std::string();
    if (merge.clean()) {
        std::vector<std::string> inputs =
            inputsWithLists(call.listsFolder, {call.base, call.theirs});
        // git's driver replaces OURS with the result.
        if (!git)
            inputs.push_back(call.ours);
        const WriteTarget target = writeTargetFor(call.out, line, inputs);
        target.write(streams.out, notesOn(streams),
                     std::string_view(reinterpret_cast<const char*>(merge.bytes.data()),
                                      merge.bytes.size()));
        report << mergeCounts(merge) << '\n';
        if (!asked.empty())
            report << "no conflicts: nothing written in " << asked << '\n';
        return ExitSuccess;
    }
    const std::string folder = git ? freeConflictsFolder(call.workTreeFile) : asked;
    if (!folder.empty())
        writeUnpackedFolder(
            folder,
            {false, line.has(BreakHardLinksOption.name),
             inputsWithLists(call.listsFolder, {call.base, call.ours, call.theirs}),
             unpackedFileNames(merge.bytes.size(), call.isPSP),
             "; the conflicts go to a folder without one"},
            [&](const UnpackedFileWriter& write) { unpackMerge(merge, call.isPSP, *text, write); },
            streams);
    printConflicts(report, merge, *text, folder.empty() ? std::string(".") : folder);
    report << mergeCounts(merge) << '\n';
    if (folder.empty()) {
        reportError(streams, outputName(call.out) + " not written");
        return ExitFailure;
    }
    report << "To finish the merge, resolve the conflicts in " << folder << ", then run:\n"
           << "  " << packCommandLine(call, folder, git ? call.workTreeFile : call.out) << '\n';
    if (git)
        report << "  rm -r " << shellWord(folder) << '\n'
               << "  git add " << shellWord(call.workTreeFile) << '\n';
    return ExitFailure;
}

} // namespace

const Command& mergeCommand() {
    static const std::string help =
        "   or: margrove-lists merge --git [--psp] DIR %O %A %B %P\n\n"
        "Merges the changes that OURS and THEIRS each made to BASE, three event files\n"
        "of one size, record by record, and writes the result to OUT. A record that\n"
        "only one side changed is that side's; one that both changed to the same\n"
        "bytes is that record. A record that both changed differently is merged as\n"
        "text: the three records' scripts, decoded with DIR/lists as 'unpack' writes\n"
        "them, merged line by line as git merges text (libgit2), and encoded again.\n"
        "Changes separated by at least one unchanged line merge; changes to the same\n"
        "or neighbouring lines are a conflict, and so is a merged script that does\n"
        "not encode or does not fit the record. The bytes after the last whole record\n"
        "are merged as bytes only.\n\n"
        "A clean merge writes OUT and prints one line of counts:\n\n"
        "  500 records: 481 unchanged, 7 from OURS, 3 from THEIRS, 1 the same in both,\n"
        "  8 merged by line; tail unchanged\n\n"
        "On a conflict OUT is not written: each conflicting record is printed, with\n"
        "its number and event name and the lines of its conflict markers in its\n"
        "NNN.mgs, which hold git's diff3 markers labelled with the paths as given:\n"
        "'<<<<<<< OURS', '||||||| BASE', '=======', '>>>>>>> THEIRS'.\n\n" +
        optionsHelp(22, {PspHelp,
                         {"--conflicts FOLDER",
                          "on a conflict, write the whole result to FOLDER as\n"
                          "'unpack' does (made if missing; refused when it holds an\n"
                          "unpacked file): the conflicting records' files with their\n"
                          "markers, the tail as OURS's; edit them, then 'pack' the\n"
                          "folder. A merged script that does not encode is headed by\n"
                          "a comment with the encoder's message"},
                         {"--git", "run as git's merge driver: merge into %A (OURS), which\n"
                                   "the result replaces; labels '%P (ours)', '%P (base)',\n"
                                   "'%P (theirs)'; on a conflict %A stays as it was, the\n"
                                   "result goes to %P.merge/ (%P.merge.2/, ... when taken)\n"
                                   "and the commands that finish the merge are printed"}}) +
        std::string(BreakHardLinksHelp) +
        "\n"
        "git's set-up, with an absolute DIR:\n\n"
        "  echo '*.EVT diff=margrove merge=margrove' >> .gitattributes\n"
        "  git config merge.margrove.driver 'margrove-lists merge --git DIR %O %A %B %P'\n"
        "  git config merge.margrove.name 'Margrove event file merge'\n"
        "  git config merge.margrove.recursive binary\n\n"
        "OUT may not be BASE, OURS, THEIRS or a list. Exit codes, as diff has them:\n"
        "0 merged, 1 conflicts, 2 trouble (a refusal, a file that cannot be read)\n"
        "or a wrong call.\n\n" +
        std::string(WriterNote);
    static const Command command{
        "merge",
        "merge [--psp] [--conflicts FOLDER] DIR BASE OURS THEIRS OUT",
        "merge two changed copies of an event file, record by record",
        help,
        ArgumentSpec{{PspOption, ConflictsOption, GitOption, BreakHardLinksOption}, 5, 5},
        runMerge,
        ExitUsage,
    };
    return command;
}

} // namespace margrove::tools
