/*
 * Searches the records of an event file, or the script files of an unpacked folder, for
 * instructions and values that match queries. runFind reads the options, tables and queries first,
 * so a refused query ends the command before anything is searched, then hands the source to
 * searchFolder or searchEventFileAt. Both feed one HitPrinter, which writes hits as they arrive
 * and gathers the totals that are needed at the end. The exit code comes from two facts: whether
 * something could not be read and whether something was found.
 */
#include "core/base/json_writer.h"
#include "core/base/path_names.h"
#include "core/base/utf8.h"
#include "core/events/event_record.h"
#include "core/eventscript/event_file_text.h"
#include "core/eventscript/folder_manifest.h"
#include "core/eventscript/script_list_files.h"
#include "core/files/open_folder.h"
#include "core/files/text_file.h"
#include "core/platform/ansi_code_page.h"
#include "core/platform/binary_file.h"
#include "core/search/event_file_search.h"
#include "tools/commands.h"
#include "tools/event_file_tables.h"
#include "tools/shared_options.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <sys/stat.h>

namespace margrove::tools {

namespace {

constexpr OptionSpec CountOption{"--count", false};
constexpr OptionSpec FilesWithMatchesOption{"--files-with-matches", false};

enum class Output { Lines, Json, Count, FilesWithMatches };

// Collects every output option given, so that any two of them throw UsageError whatever their
// order; with none the result is Lines.
Output outputOf(const CommandLine& line) {
    std::vector<Output> chosen;
    if (line.has(JsonOption.name))
        chosen.push_back(Output::Json);
    if (line.has(CountOption.name))
        chosen.push_back(Output::Count);
    if (line.has(FilesWithMatchesOption.name))
        chosen.push_back(Output::FilesWithMatches);
    if (chosen.size() > 1)
        throw UsageError("--json, --count and --files-with-matches exclude each other");
    return chosen.empty() ? Output::Lines : chosen.front();
}

// Where hits were found: "FILE" for a folder's file, "SOURCE:NNN" for a
// record of an event file.
struct HitPlace {
    std::string file;
    // Empty for a file of a folder, in which case name() is the path alone; with file a.evt and
    // record 00A it is a.evt:00A.
    std::optional<std::string> record; // "00A", for a record of an event file
    // The record's number, set in both cases, since the JSON output derives the record label and
    // the event name from it.
    std::size_t index = 0;

    std::string name() const { return record ? file + ':' + *record : file; }
};

// Writes the hits of each record or file as the chosen output has them, and
// keeps what the command says at its end.
class HitPrinter {
public:
    HitPrinter(Output output, const EventFileText& text, ToolStreams& streams)
        : output_(output), text_(text), streams_(streams) {}

    // Called once for each record or file, hits or none; the lines passed over are counted before
    // the early return because a place without hits can still have some.
    void print(const HitPlace& place, const ScriptSearch& search) {
        // Must run before the addition below: a total of 0 is what marks this place as the first.
        // If record 003 has 2 such lines and 007 has 1, the message keeps 003 and the total
        // becomes 3.
        if (search.passedOver > 0 && passedOver_ == 0)
            firstPassedOver_ = place.name() + ':' + std::to_string(search.firstPassedOver);
        passedOver_ += search.passedOver;
        if (search.hits.empty())
            return;
        found_ = true;
        std::ostream& out = streams_.out;
        if (output_ == Output::Count)
            out << place.name() << ':' << search.hits.size() << '\n';
        else if (output_ == Output::FilesWithMatches)
            out << place.name() << '\n';
        // hit.column counts from 0 and is printed from 1, so a hit at the start of its line shows
        // column 1.
        for (const ScriptHit& hit : search.hits)
            if (output_ == Output::Lines)
                out << place.name() << ':' << hit.line << ':' << hit.column + 1 << ':' << hit.text
                    << '\n';
            else if (output_ == Output::Json)
                printJson(place, hit);
    }

    bool found() const { return found_; }

    // Says how many lines did not encode, when any did.
    void reportPassedOver() const {
        if (passedOver_ == 0)
            return;
        reportError(streams_,
                    std::to_string(passedOver_) +
                        (passedOver_ == 1 ? " line that does not encode was passed over"
                                          : " lines that do not encode were passed over") +
                        " (first: " + firstPassedOver_ + ")");
    }

private:
    // opcode is dereferenced without a test, so every hit that gets here must carry one; slot may
    // be absent.
    void printJson(const HitPlace& place, const ScriptHit& hit) {
        std::ostream& out = streams_.out;
        const auto string = [](std::string_view text) { return jsonString(utf8ToUtf16(text)); };
        out << "{\"file\":" << string(place.file)
            << ",\"record\":" << string(recordLabel(place.index, ""))
            << ",\"event\":" << string(text_.eventName(place.index)) << ",\"line\":" << hit.line
            << ",\"column\":" << hit.column + 1 << ",\"text\":" << string(hit.text)
            << ",\"opcode\":" << static_cast<unsigned>(*hit.opcode) << ",\"slot\":";
        // slot and parameter go together: without a slot both are written as null, so each object
        // has the same nine keys.
        if (hit.slot)
            out << static_cast<unsigned>(*hit.slot) << ",\"parameter\":" << string(hit.parameter);
        else
            out << "null,\"parameter\":null";
        out << "}\n";
    }

    Output output_;
    const EventFileText& text_;
    ToolStreams& streams_;
    bool found_ = false;
    std::size_t passedOver_ = 0;
    std::string firstPassedOver_;
};

// Reads the queries in order and stops at the first refusal, naming that query; a set is returned
// only when all of them were read.
QuerySet readQueries(const QueryLanguage& language, std::span<const std::string> texts) {
    std::vector<SearchQuery> queries;
    for (const std::string& text : texts) {
        QueryReading reading = language.read(utf8ToUtf16(text));
        if (!reading.query)
            throw CommandFailure("query '" + text + "': " + reading.refusal + "; nothing searched");
        queries.push_back(std::move(*reading.query));
    }
    return QuerySet(std::move(queries));
}

// "-" is standard input and never a folder, even when an entry of that name exists. stat follows
// links, so a link to a folder counts as one, and a path that cannot be examined does not.
bool isFolder(const std::string& path) {
    struct stat info {};
    return path != "-" && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The record files of the folder, in record order.
std::vector<std::pair<std::size_t, std::string>> recordFilesIn(const std::string& folder,
                                                               bool& hasManifest) {
    // Failures to open and to list the folder share error, so the listing is tried only when
    // opening worked and one test reports either.
    const OpenFolder open(folder);
    int error = open.error();
    std::vector<std::string> names;
    if (error == 0)
        names = entryNames(open, error);
    if (error != 0)
        throw CommandFailure(folder + ": cannot read the folder: " + std::strerror(error));
    hasManifest = std::ranges::find(names, PlatformFileName) != names.end();
    std::vector<std::pair<std::size_t, std::string>> files;
    for (const std::string& name : names)
        if (const std::optional<std::size_t> index = recordFileIndex(name))
            files.emplace_back(*index, name);
    // The pairs compare by number first and by name only for equal numbers, which makes the output
    // independent of the order the listing came in.
    std::ranges::sort(files);
    return files;
}

// Refuses a --psp that the folder's manifest contradicts; a manifest that
// cannot be read is reported, and the search goes on.
bool manifestAgrees(const std::string& folder, bool isPSP, ToolStreams& streams) {
    // There are two ways to fail: readInputFile throws a Refusal, or the manifest reader returns
    // nothing and leaves its reason in fault. Both end in the same report and in false, which
    // later makes the exit code ExitUsage.
    const std::string path = pathIn(folder, PlatformFileName);
    std::string fault;
    std::optional<FolderManifest> manifest;
    try {
        manifest = readFolderManifest(readInputFile(path, streams.in), fault);
    } catch (const Refusal& refusal) {
        fault = refusal.what();
    }
    if (!manifest) {
        reportError(streams, path + ": " + fault);
        return false;
    }
    // Only a --psp against a PSX manifest is refused; a PSP manifest without --psp passes, as the
    // folder search takes no record size.
    if (isPSP && !manifest->isPSP)
        throw CommandFailure(folder + " was unpacked for PSX; leave out --psp; nothing searched");
    return true;
}

// Searches the folder's NNN.mgs as they stand; false when a file could not
// be read.
bool searchFolder(const std::string& folder, bool isPSP, const QueryLanguage& language,
                  const QuerySet& queries, HitPrinter& printer, ToolStreams& streams) {
    bool hasManifest = false;
    const auto files = recordFilesIn(folder, hasManifest);
    // A folder without a manifest counts as complete; one whose manifest cannot be read is
    // searched all the same but can no longer return true.
    bool whole = !hasManifest || manifestAgrees(folder, isPSP, streams);
    for (const auto& [index, name] : files) {
        const std::string path = pathIn(folder, name);
        std::string script;
        // An unreadable file is reported and left out, and the others are still searched; whole
        // stays false from then on.
        try {
            script = readInputFile(path, streams.in);
        } catch (const Refusal& refusal) {
            reportError(streams, refusal.what());
            whole = false;
            continue;
        }
        // No record is passed, so hits are named by path; index still gives the JSON output its
        // record and event.
        printer.print({path, std::nullopt, index}, searchScript(language, queries, script));
    }
    return whole;
}

bool isRegularFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Searches the event file at path, or on standard input for "-". A file is
// read a record at a time, never held whole.
void searchEventFileAt(const std::string& path, std::size_t recordSize, const EventFileText& text,
                       const QueryLanguage& language, const QuerySet& queries, HitPrinter& printer,
                       ToolStreams& streams) {
    const std::string shown = path == "-" ? "(standard input)" : path;
    // Turns the callback of searchEventFile and searchRecord into a HitPlace, so both ways of
    // reading print alike; it captures by reference and is valid only within this call.
    const RecordHits print = [&](std::size_t index, std::string_view, const ScriptSearch& search) {
        printer.print({shown, recordLabel(index, ""), index}, search);
    };
    if (path == "-" || !isRegularFile(path)) {
        // Standard input, or what readInputFile refuses with its reason.
        const std::string file = readInputFile(path, streams.in);
        searchEventFile(std::span(reinterpret_cast<const std::uint8_t*>(file.data()), file.size()),
                        recordSize, text, language, queries, print);
        return;
    }
    BinaryFile file = BinaryFile::openExisting(path);
    const EventFileLayout layout =
        eventFileLayout(static_cast<std::size_t>(file.size()), recordSize);
    // One buffer serves every record, each read overwriting the last. Nothing seeks, so the loop
    // has to read in index order: with 8192-byte records, index 2 is the third read, bytes 16384
    // to 24575.
    std::vector<std::uint8_t> record(recordSize);
    for (std::size_t index = 0; index < layout.records; ++index) {
        file.readExact(record.data(), record.size());
        searchRecord(index, record, text, language, queries, print);
    }
}

int runFind(const CommandLine& line, ToolStreams& streams) {
    // Conflicting options are caught here, before the lists are loaded.
    const Output output = outputOf(line);
    const bool isPSP = line.has(PspOption.name);
    const std::string& source = line.arguments[1];
    // Declared before text and language, which are built from it, so that it is destroyed after
    // them.
    const std::unique_ptr<ReferenceTableSet> tables = scriptTablesIn(line.arguments[0], true);
    const EventFileText text(*tables, ansiCodePage());
    warnWhenNothingDecodes(text.instructions(), line.arguments[0], streams);
    const QueryLanguage language(*tables, text.instructions());
    const QuerySet queries = readQueries(language, std::span(line.arguments).subspan(2));
    HitPrinter printer(output, text, streams);
    bool whole = true;
    if (isFolder(source)) {
        whole = searchFolder(source, isPSP, language, queries, printer, streams);
    } else {
        searchEventFileAt(source, eventRecordSize(isPSP), text, language, queries, printer,
                          streams);
    }
    // Printed after the whole search, since the count is complete only then; lines passed over do
    // not change the exit code.
    printer.reportPassedOver();
    // Trouble outranks hits: a folder with 3 hits and one unreadable file still returns ExitUsage.
    // Otherwise finding nothing is ExitFailure, so scripts can test the result.
    if (!whole)
        return ExitUsage;
    return printer.found() ? ExitSuccess : ExitFailure;
}

} // namespace

const Command& findCommand() {
    static const std::string help =
        "Loads DIR/lists/*.lst once and prints every line of SOURCE that a QUERY\n"
        "matches, one line a hit, as grep and 'git grep -n --column' print them.\n"
        "SOURCE is an event file, '-' for an event file on standard input, or a\n"
        "folder that 'unpack' wrote. Each record of an event file is decoded with\n"
        "the lists and its lines are numbered as 'unpack' writes its NNN.mgs,\n"
        "header line included; a folder's NNN.mgs are searched as they stand,\n"
        "edits included.\n\n"
        "A QUERY is one of:\n"
        "  NAME            every instruction of that name, matched as the encoder\n"
        "                  matches names ('changemap' finds ChangeMap)\n"
        "  NAME(V1,V2,...) that instruction with those values, each written in its\n"
        "                  parameter's notation and compared as encoded; '*' is any\n"
        "                  value, and missing values at the end are '*':\n"
        "                  'ChangeMap(12,*)' matches ChangeMap(012,001,00)\n"
        "  PARAM=NUMBER    every instruction with a parameter named PARAM (letter\n"
        "                  case and blanks around it aside) whose value denotes\n"
        "                  NUMBER, decimal (12, -1, +127) or hexadecimal with 0x\n"
        "                  (0x0C): a decimal parameter denotes its number, with its\n"
        "                  sign for the signed ones, a hexadecimal or bit parameter\n"
        "                  its digits read unsigned ('Map ID=12')\n"
        "Several QUERY words match a line when any of them does; a line is shown\n"
        "once, at its leftmost match. An unknown name (with the three closest\n"
        "names), a value that its parameter cannot hold or does not write so, more\n"
        "values than the instruction has, and a NUMBER that is no number or that no\n"
        "parameter of that name can hold are refused before anything is searched.\n\n"
        "Output, sorted by record and line:\n"
        "  FILE:LINE:COLUMN:TEXT        for a folder, FILE being FOLDER/NNN.mgs\n"
        "  SOURCE:NNN:LINE:COLUMN:TEXT  for an event file, NNN the record's number\n"
        "                               ('-' shows as '(standard input)')\n"
        "COLUMN counts bytes from 1, as quickfix lists expect (error messages of\n"
        "the other commands count characters); it points at the instruction's name,\n"
        "or for PARAM=NUMBER at the value.\n\n" +
        optionsHelp(24, {PspHelp,
                         {JsonOption.name, "one object a hit, one a line, as ripgrep's --json:\n"
                                           "file, record, event, line, column, text,\n"
                                           "opcode, slot and parameter (null for NAME)"},
                         {CountOption.name, "one line per record or file with hits,\n"
                                            "SOURCE:NNN:COUNT or FILE:COUNT; unlike grep -c,\n"
                                            "those without hits are left out"},
                         {FilesWithMatchesOption.name, "SOURCE:NNN or FILE alone"}}) +
        "\n"
        "--json, --count and --files-with-matches exclude each other. A folder's\n"
        "platform.txt gives its record size; a --psp that it contradicts is\n"
        "refused. Lines that do not encode (a typo, a half-typed line) are passed\n"
        "over and their count goes to standard error.\n\n"
        "Exit codes, as grep has them: 0 something found, 1 nothing found, 2 trouble\n"
        "(a refused query, a file that cannot be read; the search goes on past an\n"
        "unreadable file of a folder) or a wrong call.\n\n"
        "Examples:\n"
        "  margrove-lists image get game.cue EVENT/TEST.EVT - |\n"
        "      margrove-lists find . - 'Map ID=12'\n"
        "  :cexpr system('margrove-lists find . unpacked ChangeMap')   (in Vim)\n";
    // The minimum of 3 arguments is what lets runFind take SOURCE and at least one query without
    // checking; the number of queries has no practical limit.
    static const Command command{
        "find",
        "find [--psp] [--json] [--count] [--files-with-matches] DIR SOURCE QUERY...",
        "find instructions and values in an event file or an unpacked folder",
        help,
        ArgumentSpec{{PspOption, JsonOption, CountOption, FilesWithMatchesOption},
                     3,
                     std::numeric_limits<std::size_t>::max()},
        runFind,
        ExitUsage,
    };
    return command;
}

} // namespace margrove::tools
