#include "core/discimage/cue_sheet.h"
#include "core/discimage/image_error.h"
#include "core/discimage/image_files.h"
#include "core/platform/escaped_name.h"
#include "core/platform/same_file.h"
#include "core/platform/text_file.h"
#include "tools/commands.h"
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
    "deepest folder that exists (the first 20, and how many more).\n\n"
    "Names from the image are shown escaped, in the listing and in every\n"
    "message: a control character, a byte that is not UTF-8 and a backslash as\n"
    "\\xHH (a backslash is \\x5C). PATH may be written so: \\xHH, in either\n"
    "case, stands for the byte HH, and any other backslash for itself.\n";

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
            text += escapedName(file.path) + '\t' + std::to_string(file.entry.size) + '\t' +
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
    const std::string bytes = inImage(path, [&] {
        const disc::SectorReader reader(image);
        const disc::ImageFileEntry file = disc::findFile(reader, line.arguments[1]);
        disc::checkWholeBlocks(reader, file);
        std::string read;
        disc::readFileBytes(reader, file.entry, [&](std::span<const std::uint8_t> part) {
            read.append(reinterpret_cast<const char*>(part.data()), part.size());
        });
        return read;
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
        disc::writeFileBytes(image, reader, disc::findFile(reader, line.arguments[1]), bytes);
    });
    return ExitSuccess;
}

const Command& imageListCommand() {
    static const std::string help =
        "Lists every file of the image's ISO 9660 file system, one a line, with four\n"
        "fields separated by a tab: the path from the root (with a leading /, without\n"
        "the ;1 version), the size in bytes, the first sector, and the sectors' kind:\n"
        "2048, mode1, mode2-form1, mode2-form2, or mixed when its sectors differ.\n\n" +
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
        "and interleaved files are refused, as by put.\n\n" +
        std::string(ImageNote);
    static const Command command{
        "image get",
        "image get IMAGE PATH OUT",
        "write a file inside a disc image to OUT",
        help,
        ArgumentSpec{{BreakHardLinksOption}, 3, 3},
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
        "parity recomputed. The image is synced at the end. If a write fails\n"
        "midway, the message says how many of the file's sectors were written;\n"
        "running the same put again completes it.\n\n"
        "The put holds an exclusive flock on the image file itself (for a cue sheet,\n"
        "the data track's file) from its first read to its last write and sync. A\n"
        "second put into the image waits up to 10 seconds, then exits 1 with\n"
        "\"IMAGE: another margrove-lists is writing in FOLDER\", FOLDER being the\n"
        "image's folder.\n\n"
        "Refused, with the reason: files in Form 2 or mixed sectors, interleaved or\n"
        "multi-extent files, a file whose sectors overlap the file system's own\n"
        "structures (the system area, the volume descriptors, a path table or a\n"
        "directory; the message names them), an image whose sectors match no known\n"
        "layout, an image that is not writable, and FILE being the image itself.\n\n" +
        std::string(ImageNote);
    static const Command command{
        "image put", "image put IMAGE PATH FILE", "replace a file inside a disc image in place",
        help,        ArgumentSpec{{}, 3, 3},      runPut,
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
