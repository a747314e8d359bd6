#include "core/base/listed_names.h"
#include "core/discimage/cue_sheet.h"
#include "core/discimage/image_error.h"
#include "core/discimage/image_files.h"
#include "core/files/same_file.h"
#include "core/files/text_file.h"
#include "tools/commands.h"
#include "tools/option_help.h"
#include "tools/write_options.h"

#include <array>
#include <filesystem>

namespace margrove::tools {

namespace {

using disc::DiscImageError;
using disc::PositionedFile;

constexpr std::string_view ImageNote =
    "IMAGE is a 2048-byte image (.iso, as PSP UMD images are), a raw image of\n"
    "2352-byte sectors (.bin/.img; Mode 1 or Mode 2 data tracks), told apart by\n"
    "the size and the sync pattern, or a .cue sheet, whose first data track's\n"
    "file is used. PATH matches without regard to case, with or without a\n"
    "leading / and a version (;1); a missing PATH names the entries of its\n"
    "deepest folder that exists (the first 20, and how many more). A PATH that\n"
    "matches several entries is refused, naming them; the name that the listing\n"
    "shows always selects exactly one.\n\n"
    "Names from the image are shown escaped, in the listing and in every\n"
    "message: a control character, a byte that is not UTF-8, a backslash and a\n"
    "/ inside a name as \\xHH (a backslash is \\x5C, a slash \\x2F). PATH may be\n"
    "written so: it is split at each /, then \\xHH, in either case, stands for\n"
    "the byte HH, and any other backslash for itself.\n";

// Runs body, which reads the image at path, and puts the image's path before
// a failure's text that does not name a file yet.
template <typename Body> auto inImage(const std::string& path, Body body) {
    try {
        return body();
    } catch (const DiscImageError& failure) {
        const std::string text = failure.what();
        if (text.starts_with(path + ": "))
            throw;
        throw DiscImageError(path + ": " + text);
    }
}

// Lets get write the bytes of damaged sectors as read, for a user who would
// rather have them than nothing; the sectors are named all the same.
constexpr OptionSpec IgnoreBadSectorsOption{"--ignore-bad-sectors", false};

// Writes a file whose sectors other files share: they all change.
constexpr OptionSpec SharedSectorsOption{"--shared-sectors", false};

// The folder that holds the file at path, as a message names it.
std::string folderOf(const std::string& path) {
    const std::string folder = std::filesystem::path(path).parent_path().string();
    return folder.empty() ? "." : folder;
}

int runList(const CommandLine& line, ToolStreams& streams) {
    const std::string path = disc::imageFilePath(line.arguments[0]);
    const PositionedFile image(path, PositionedFile::Access::Read);
    const std::string listing = inImage(path, [&] {
        const disc::SectorReader reader(image);
        std::string text;
        for (const disc::ImageFileEntry& file : disc::listFiles(reader))
            text += file.path + '\t' + std::to_string(file.entry.size) + '\t' +
                    std::to_string(file.entry.firstSector()) + '\t' +
                    std::string(disc::fileKindName(disc::fileKind(reader, file.entry))) + '\n';
        return text;
    });
    streams.out << listing;
    return ExitSuccess;
}

int runGet(const CommandLine& line, ToolStreams& streams) {
    const std::string path = disc::imageFilePath(line.arguments[0]);
    const std::string& out = line.arguments[2];
    // The cue sheet is read as well as its data track.
    const WriteTarget target = writeTargetFor(out, line, {line.arguments[0], path});
    target.refuseUnreplaceable();
    const PositionedFile image(path, PositionedFile::Access::Read);
    std::string bytes;
    inImage(path, [&] {
        disc::SectorReader reader(image);
        // The file system's sectors too: a damaged folder may name wrong sectors.
        reader.checkCodes();
        const disc::ImageFileEntry file = disc::findFile(reader, line.arguments[1]);
        disc::checkWholeBlocks(reader, file);
        disc::readFileBytes(reader, file.entry, [&](std::span<const std::uint8_t> part) {
            bytes.append(reinterpret_cast<const char*>(part.data()), part.size());
        });
        if (reader.damagedSectors().empty())
            return;
        const std::string text = "sectors read for " + file.path +
                                 " whose codes do not match their bytes: " +
                                 disc::damagedSectorList(reader.damagedSectors());
        if (!line.has(IgnoreBadSectorsOption.name))
            throw DiscImageError(text + "; nothing was written (" +
                                 std::string(IgnoreBadSectorsOption.name) +
                                 " writes the bytes as read)");
        reportError(streams, path + ": " + text + "; written as read");
    });
    target.write(streams.out, notesOn(streams), bytes);
    return ExitSuccess;
}

int runPut(const CommandLine& line, ToolStreams& streams) {
    const std::string path = disc::imageFilePath(line.arguments[0]);
    refuseOutputOverInput(path, {line.arguments[2]});
    const std::string source = readInputFile(line.arguments[2], streams.in);
    const disc::MemoryBytes bytes(
        std::span(reinterpret_cast<const std::uint8_t*>(source.data()), source.size()));
    PositionedFile image(path, PositionedFile::Access::ReadWrite);
    // Held until the image is closed, past the last write and sync: two puts
    // at once would interleave their sectors.
    if (!image.lockExclusively())
        throw CommandFailure(anotherWriterText(path, folderOf(path)));
    inImage(path, [&] {
        const disc::SectorReader reader(image);
        const disc::ImageFileEntry file = disc::findFile(reader, line.arguments[1]);
        const disc::PutReport report =
            disc::writeFileBytes(image, reader, file, bytes,
                                 line.has(SharedSectorsOption.name) ? disc::SharedSectors::Write
                                                                    : disc::SharedSectors::Refuse);
        if (!report.damaged.empty())
            reportError(streams, path + ": " + file.path +
                                     "'s sectors whose codes did not match their bytes before "
                                     "the put, which gave them new codes: " +
                                     disc::damagedSectorList(report.damaged));
        if (!report.sharers.empty())
            reportError(streams,
                        path + ": changed with " + file.path +
                            ", since they share its sectors: " + listedNames(report.sharers, ", "));
    });
    return ExitSuccess;
}

const Command& imageListCommand() {
    static const std::string help =
        "Lists every file of the image's ISO 9660 file system, one a line, with four\n"
        "fields separated by a tab: the path from the root (with a leading /, without\n"
        "the ;1 version), the size in bytes, the first sector, and the sectors' kind:\n"
        "2048, mode1, mode2-form1, mode2-form2, or mixed when its sectors differ.\n"
        "A name that another entry of its folder shares, apart from case or version,\n"
        "is shown as recorded, in its exact case and with its version (A.BIN;2).\n\n" +
        std::string(ImageNote);
    static const Command command{
        "image list", "image list IMAGE",     "list the files inside a disc image",
        help,         ArgumentSpec{{}, 1, 1}, runList,
    };
    return command;
}

const Command& imageGetCommand() {
    static const std::string help =
        "Writes the bytes of the file PATH inside IMAGE to OUT, replacing OUT in one\n"
        "step, or to standard output when OUT is -; OUT may not be the image. A\n"
        "multi-extent file is read extent by extent; files in Form 2 or mixed sectors\n"
        "and interleaved files are refused, as by put.\n\n"
        "Each raw sector read, the file's and the file system's on the way to it,\n"
        "has its EDC and P and Q parity checked against its bytes. When any differs,\n"
        "the message names each such sector (\"68 (EDC)\"), nothing is written and\n"
        "the exit code is 1.\n\n" +
        optionsHelp(22,
                    {{IgnoreBadSectorsOption.name, "write the bytes of damaged sectors as read;\n"
                                                   "the sectors are still named"}}) +
        "\n" + std::string(ImageNote);
    static const Command command{
        "image get",
        "image get [--ignore-bad-sectors] IMAGE PATH OUT",
        "write a file inside a disc image to OUT",
        help,
        ArgumentSpec{{IgnoreBadSectorsOption, BreakHardLinksOption}, 3, 3},
        runGet,
    };
    return command;
}

const Command& imagePutCommand() {
    static const std::string help =
        "Replaces the bytes of the file PATH inside IMAGE by the bytes of FILE (- for\n"
        "standard input), in place. FILE must have exactly the size of the file in\n"
        "the image; otherwise nothing is written and the message gives both sizes.\n"
        "Only the file's own sectors are written, each whole with one write: a raw\n"
        "sector keeps its sync, header and subheader and gets its EDC and P and Q\n"
        "parity recomputed; a sector whose old codes did not match its bytes is\n"
        "named on standard error, and written all the same. The image is synced at\n"
        "the end. If a write fails midway, the message says how many of the file's\n"
        "sectors were written; running the same put again completes it.\n\n"
        "The put holds an exclusive flock on the image file itself (for a cue sheet,\n"
        "the data track's file) from its first read to its last write and sync. A\n"
        "second put into the image waits up to 10 seconds, then exits 1 with\n"
        "\"IMAGE: another margrove-lists is writing in FOLDER\", FOLDER being the\n"
        "image's folder.\n\n"
        "Refused, with the reason: files in Form 2 or mixed sectors, interleaved or\n"
        "multi-extent files, a file whose sectors overlap the file system's own\n"
        "structures (the system area, the volume descriptors, a path table or a\n"
        "directory; the message names them), a file whose sectors another file\n"
        "shares (named too; a file of a supplementary tree that records exactly\n"
        "the same sectors is the file itself under its Joliet name), an image\n"
        "whose sectors match no known layout, an image that is not writable (an\n"
        "image without write permission, for root too), and FILE being the image\n"
        "itself.\n\n" +
        optionsHelp(20, {{SharedSectorsOption.name,
                          "write a file whose sectors other files share: every\n"
                          "file that shares them changes too, and each is named;\n"
                          "the file system's own structures are never written"}}) +
        "\n" + std::string(ImageNote);
    static const Command command{
        "image put",
        "image put [--shared-sectors] IMAGE PATH FILE",
        "replace a file inside a disc image in place",
        help,
        ArgumentSpec{{SharedSectorsOption}, 3, 3},
        runPut,
    };
    return command;
}

} // namespace

const CommandGroup& imageCommands() {
    static const auto commands = std::to_array<std::reference_wrapper<const Command>>(
        {imageListCommand(), imageGetCommand(), imagePutCommand()});
    static const CommandGroup group{
        "image", "Lists, reads and rewrites files inside a CD or UMD disc image.", commands};
    return group;
}

} // namespace margrove::tools
