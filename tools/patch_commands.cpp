#include "core/base/escaped_name.h"
#include "core/base/path_names.h"
#include "core/discimage/cue_sheet.h"
#include "core/discimage/positioned_file.h"
#include "core/patch/patch_apply.h"
#include "core/patch/patch_file.h"
#include "core/patch/ppf_make.h"
#include "tools/commands.h"
#include "tools/option_help.h"
#include "tools/shared_options.h"
#include "tools/write_options.h"

#include <array>
#include <nlohmann/json.hpp>

namespace margrove::tools {

namespace {

using disc::PositionedFile;
using patch::PatchDirection;

constexpr OptionSpec DescriptionOption{"--description", true};
constexpr OptionSpec NoUndoOption{"--no-undo", false};
constexpr OptionSpec NoValidationOption{"--no-validation", false};
constexpr OptionSpec UndoOption{"--undo", false};
constexpr OptionSpec CheckOption{"--check", false};
constexpr OptionSpec ForceOption{"--force", false};

int runMake(const CommandLine& line, ToolStreams& streams) {
    const std::string& original = line.arguments[0];
    const std::string& modified = line.arguments[1];
    const std::string& out = line.arguments[2];
    const patch::MakeOptions options{line.value(DescriptionOption.name),
                                     !line.has(NoUndoOption.name),
                                     !line.has(NoValidationOption.name)};
    patch::checkDescription(options.description);
    const WriteTarget target = writeTargetFor(out, line, {original, modified});
    target.refuseUnreplaceable();
    const PositionedFile originalFile(original, PositionedFile::Access::Read);
    const PositionedFile modifiedFile(modified, PositionedFile::Access::Read);
    const bool made = target.write(streams.out, notesOn(streams), [&](const ContentsSink& sink) {
        return patch::makePpf(originalFile, modifiedFile, options, sink, original, modified);
    });
    if (!made)
        throw CommandFailure(original + " and " + modified +
                             " are identical: there is nothing to patch; nothing written");
    return ExitSuccess;
}

// The image a patch changes: never a cue sheet, whose data file is named.
std::string imagePath(const std::string& argument) {
    const std::string data = disc::imageFilePath(argument);
    if (data != argument)
        throw CommandFailure(argument + " is a cue sheet: give the image file it lists, " + data);
    return argument;
}

int runApply(const CommandLine& line, ToolStreams& streams) {
    const std::string image = imagePath(line.arguments[0]);
    const patch::PatchNames names{line.arguments[1], image};
    const patch::PatchFile bytes(names.patch);
    const patch::PpfPatch ppf = patch::readPpf(bytes.bytes(), names.patch);
    const PatchDirection direction =
        line.has(UndoOption.name) ? PatchDirection::Undo : PatchDirection::Apply;
    const bool onlyCheck = line.has(CheckOption.name);
    PositionedFile file(image, onlyCheck ? PositionedFile::Access::Read
                                         : PositionedFile::Access::ReadWrite);
    // Held until the image is closed, past the last write and sync, as by
    // image put: two writers at once would mix their bytes.
    if (!onlyCheck && !file.lockExclusively())
        throw CommandFailure(anotherWriterText(image, folderOf(image)));
    const patch::PatchCheck check =
        patch::checkPatch(ppf, file, names, direction, line.has(ForceOption.name));
    const bool undo = direction == PatchDirection::Undo;
    const std::string subject = image + ": " + names.patch;
    if (check.writes.empty()) {
        streams.out << subject << (undo ? " is not applied" : " is already applied")
                    << "; nothing written\n";
        return ExitSuccess;
    }
    if (!check.checked)
        reportError(streams, names.patch + " has neither a validation block nor undo data: " +
                                 (onlyCheck ? "it would be applied unchecked"
                                            : "applied unchecked, as --force asks"));
    if (onlyCheck) {
        streams.out << subject << (undo ? " can be taken back" : " applies") << '\n';
        return ExitSuccess;
    }
    patch::writePatch(file, check);
    std::uint64_t written = 0;
    for (const patch::PatchSpan& span : check.writes)
        written += span.length;
    streams.out << subject << (undo ? " taken back, " : " applied, ") << written
                << (written == 1 ? " byte written\n" : " bytes written\n");
    if (check.grows)
        streams.out << image << " grew to " << check.writes.back().end() << " bytes\n";
    if (check.staysLonger)
        streams.out << image << " stays " << file.size()
                    << " bytes long, since PPF cannot shorten a file: the bytes the patch "
                       "added hold zeros\n";
    return ExitSuccess;
}

int runInfo(const CommandLine& line, ToolStreams& streams) {
    const std::string& path = line.arguments[0];
    const patch::PatchFile bytes(path);
    const patch::PpfPatch ppf = patch::readPpf(bytes.bytes(), path);
    const patch::PatchRuns runs(ppf);
    const std::string description = escapedName(patch::trimmedDescription(ppf));
    const std::string first = patch::offsetText(runs.offset(0));
    const std::size_t lastRun = runs.size() - 1;
    const std::string last = patch::offsetText(runs.offset(lastRun) + runs.length(lastRun) - 1);
    const std::uint64_t covered = runs.coveredBytes();
    if (line.has(JsonOption.name)) {
        nlohmann::ordered_json info;
        info["version"] = patch::versionText(ppf.version);
        info["description"] = description;
        info["imageType"] = patch::imageTypeText(ppf.imageType);
        info["validation"] = !ppf.validation.empty();
        info["undo"] = ppf.hasUndo;
        info["records"] = ppf.records.size();
        info["bytes"] = covered;
        info["first"] = first;
        info["last"] = last;
        info["fileId"] = ppf.fileId ? nlohmann::ordered_json(escapedName(*ppf.fileId)) : nullptr;
        streams.out << info.dump(2) << '\n';
        return ExitSuccess;
    }
    const auto yesNo = [](bool yes) { return yes ? "yes" : "no"; };
    streams.out << "version      " << patch::versionText(ppf.version) << '\n'
                << "description  " << description << '\n'
                << "image type   " << patch::imageTypeText(ppf.imageType) << '\n'
                << "validation   " << yesNo(!ppf.validation.empty()) << '\n'
                << "undo         " << yesNo(ppf.hasUndo) << '\n'
                << "records      " << ppf.records.size() << '\n'
                << "bytes        " << covered << '\n'
                << "first        " << first << '\n'
                << "last         " << last << '\n';
    if (ppf.fileId)
        streams.out << "FILE_ID.DIZ  " << escapedName(*ppf.fileId) << '\n';
    return ExitSuccess;
}

const Command& patchMakeCommand() {
    static const std::string help =
        "Writes PATCH.ppf, a PPF 3.0 patch (image type BIN) that turns ORIGINAL into\n"
        "MODIFIED, for players to apply with 'patch apply' or any PPF patcher, and\n"
        "for emulators that apply a .ppf beside the image. ORIGINAL and MODIFIED are\n"
        "any two files: disc images (2048-byte, raw Mode 1 or Mode 2) and event files\n"
        "alike; both are read by position, never whole.\n\n" +
        optionsHelp(15, {{"--description TEXT", "up to 50 bytes of printable ASCII, padded with\n"
                                                "blanks (blanks alone without it)"},
                         {NoUndoOption.name, "leave out the undo data, which lets 'patch apply\n"
                                             "--undo' take the patch back and lets 'patch\n"
                                             "apply' check every byte it changes"},
                         {NoValidationOption.name, "leave out the validation block"}}) +
        std::string(BreakHardLinksHelp) +
        "\n"
        "The validation block is the 1,024 bytes at 0x9320 of ORIGINAL, taken when\n"
        "ORIGINAL holds them and MODIFIED has the same bytes there: a patch with one\n"
        "refuses an image without them. A record starts at a differing byte, grows\n"
        "while it is shorter than 255 bytes and the next differing byte is fewer\n"
        "than 9 bytes away, and ends on a differing byte. MODIFIED may be longer than\n"
        "ORIGINAL: the rest is covered whole, with zeros as its undo data. A shorter\n"
        "MODIFIED is refused, since PPF cannot shorten a file, and so are identical\n"
        "files: there is nothing to patch.\n\n"
        "PATCH.ppf (- for standard output) is replaced in one step, and may not be\n"
        "ORIGINAL or MODIFIED.\n" +
        std::string(WriterNote);
    static const Command command{
        "patch make",
        "patch make [--description TEXT] [--no-undo] [--no-validation] ORIGINAL MODIFIED "
        "PATCH.ppf",
        "make a PPF 3.0 patch from two files",
        help,
        ArgumentSpec{
            {DescriptionOption, NoUndoOption, NoValidationOption, BreakHardLinksOption}, 3, 3},
        runMake,
    };
    return command;
}

const Command& patchApplyCommand() {
    static const std::string help =
        "Applies the PPF 1.0, 2.0 or 3.0 patch PATCH.ppf to IMAGE, in place. IMAGE\n"
        "is the file the patch changes: the .bin, not its cue sheet (a .cue is\n"
        "refused, naming its data file).\n\n" +
        optionsHelp(11, {{UndoOption.name, "write the patch's undo data back, from any mix of\n"
                                           "patched and unpatched bytes"},
                         {CheckOption.name, "check everything and write nothing"},
                         {ForceOption.name, "apply a patch that has neither a validation block\n"
                                            "nor undo data, unchecked"}}) +
        "\n"
        "Before a byte is written, everything is checked: the validation block (at\n"
        "0x9320, or 0x80A0 for image type GI) must match IMAGE, else \"PATCH.ppf is\n"
        "for another image\"; a PPF 2.0 patch's image size must match; with undo\n"
        "data, every byte the patch touches must hold either its patched value (the\n"
        "last record writing it wins) or its original value (the first record's undo\n"
        "data); bytes past IMAGE's end count as zero. The first offset that holds\n"
        "neither is named, and nothing is written. A record may start at the end of\n"
        "IMAGE, as grown by the records before it, and extend it; one that starts\n"
        "past it is refused. Records may come in any order and overlap.\n\n"
        "The bytes are then written where the patch says, adjacent records in spans\n"
        "of up to 1 MiB, under an exclusive flock on IMAGE (as by image put), and\n"
        "IMAGE is synced once. A run that was stopped half way is finished by the\n"
        "same command: bytes already patched pass the check. A patch already\n"
        "applied is said to be so, nothing is written, and the exit status is 0.\n"
        "--undo is refused for a patch without undo data; PPF cannot shorten a file,\n"
        "so an image that a patch extended keeps its length, with zeros there.\n\n"
        "Exit codes of --check: 0 the patch applies (or is already applied, as it\n"
        "says), 1 it does not, 2 called wrongly.\n";
    static const Command command{
        "patch apply",
        "patch apply [--undo] [--check] [--force] IMAGE PATCH.ppf",
        "apply a PPF patch to a disc image in place, or take it back",
        help,
        ArgumentSpec{{UndoOption, CheckOption, ForceOption}, 2, 2},
        runApply,
    };
    return command;
}

const Command& patchInfoCommand() {
    static const std::string help =
        "Shows what PATCH.ppf (PPF 1.0, 2.0 or 3.0) holds, a line each: the version,\n"
        "the description, the image type (BIN or GI), whether it has a validation\n"
        "block and undo data (yes or no), the record count, the bytes it changes,\n"
        "the first and last offset it changes, and its FILE_ID.DIZ text if any.\n"
        "Offsets are written 0x and upper-case hexadecimal; control bytes and bytes\n"
        "that are not UTF-8 are written \\xHH.\n\n" +
        optionsHelp(10,
                    {{JsonOption.name, "print one object with the keys version, description,\n"
                                       "imageType, validation, undo, records, bytes, first, last\n"
                                       "and fileId (null without one)"}});
    static const Command command{
        "patch info", "patch info [--json] PATCH.ppf",  "show what a PPF patch holds",
        help,         ArgumentSpec{{JsonOption}, 1, 1}, runInfo,
    };
    return command;
}

} // namespace

const CommandGroup& patchCommands() {
    static const auto commands = std::to_array<std::reference_wrapper<const Command>>(
        {patchMakeCommand(), patchApplyCommand(), patchInfoCommand()});
    static const CommandGroup group{
        "patch", "Makes, checks, applies and takes back PPF patches of disc images.", commands};
    return group;
}

} // namespace margrove::tools
