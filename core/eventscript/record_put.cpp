#include "core/eventscript/record_put.h"

#include "core/base/refusal.h"
#include "core/events/event_record.h"
#include "core/eventscript/event_file_text.h"
#include "core/eventscript/script_list_files.h"
#include "core/files/file_stamp.h"
#include "core/files/text_file.h"
#include "core/files/whole_file.h"

#include <unistd.h>

namespace margrove {

namespace {

// Refuses a backup name longer than the folder's file system allows.
void checkBackupName(const WriteTarget& target, const std::string& backupPath) {
    const long longest = ::fpathconf(target.folder().fd(), _PC_NAME_MAX);
    const std::size_t length = target.name().size() + 1;
    if (longest > 0 && length > static_cast<std::size_t>(longest))
        throw Refusal(backupPath + ": the name is " + std::to_string(length) +
                      " bytes long, longer than the folder allows (" + std::to_string(longest) +
                      "); nothing written; --no-backup replaces the file without a copy");
}

// The file's bytes and when they were read, through the target's folder: the
// file the path led to at the start, never a link put there since.
struct ReadEventFile {
    std::string bytes;
    std::optional<FileStamp> stamp;
};

ReadEventFile readEventFile(const WriteTarget& target) {
    ReadEventFile read;
    read.stamp = fileStampIn(target.folder(), target.name());
    WholeFile file = readWholeFileIn(target.folder(), target.name(), MaxInputBytes);
    if (file.error != 0)
        throw Refusal(target.path() + ": cannot read the file: " + inputFailureText(file));
    read.bytes = std::move(file.bytes);
    return read;
}

} // namespace

bool putRecord(const RecordPut& put, const RecordMaker& makeRecord, const WriteNotes& notes) {
    const WriteTarget target(put.eventPath, put.breakHardLinks,
                             inputsWithLists(put.listsFolder, {put.scriptPath}));
    const std::string backupName = target.name() + "~";
    const std::string backupPath = target.folder().pathOf(backupName);
    if (put.backup) {
        target.refuseInputAt(backupName);
        checkBackupName(target, backupPath);
    }
    // Whatever would keep the file from being replaced is found before its
    // backup replaces the previous one.
    target.refuseUnreplaceable();

    ReadEventFile file = readEventFile(target);
    const std::size_t records = eventFileLayout(file.bytes.size(), put.recordSize).records;
    if (put.index >= records)
        throw Refusal(target.path() + ": Read beyond end of file (it holds " +
                      std::to_string(records) + (records == 1 ? " record" : " records") + " of " +
                      std::to_string(put.recordSize) + " bytes); nothing written");
    const std::optional<std::vector<std::uint8_t>> record = makeRecord();
    if (!record)
        return false;

    bool changed = false;
    ReplaceOptions unchanged;
    unchanged.stillWanted = [&] {
        changed = fileStampIn(target.folder(), target.name()) != file.stamp;
        return !changed;
    };
    const auto refuseWhenChanged = [&] {
        if (changed)
            throw Refusal(target.path() +
                          " changed while put was working (size, modification time or inode); "
                          "it was not replaced");
    };
    if (put.backup) {
        ReplaceOptions likeTheFile = unchanged;
        likeTheFile.metadataFrom = target.name();
        const ReplaceOutcome outcome =
            replaceFileIn(target.folder(), backupName, file.bytes, likeTheFile);
        refuseWhenChanged();
        if (outcome.error != 0)
            throw Refusal(backupPath + ": cannot write the file: " +
                          writeFailureText(outcome.error) + "; " + target.path() + " not written");
        reportReplacement(notes, backupPath, outcome);
    }
    replaceRecord(file.bytes, put.index, *record);
    try {
        target.replace(notes, file.bytes, unchanged);
    } catch (const Refusal&) {
        refuseWhenChanged();
        throw;
    }
    return true;
}

} // namespace margrove
