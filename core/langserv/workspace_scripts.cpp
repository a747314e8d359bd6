#include "core/langserv/workspace_scripts.h"

#include "core/base/path_names.h"
#include "core/base/utf8.h"
#include "core/eventscript/event_file_text.h"
#include "core/files/open_folder.h"
#include "core/files/whole_file.h"

#include <algorithm>
#include <ctime>
#include <map>
#include <sys/stat.h>

namespace margrove {

namespace {

// Larger files are no record's script, and are searched as empty.
constexpr std::size_t MaxScriptBytes = 16 * 1024 * 1024;

// How far a file's time may trail the clock: file systems stamp with a
// coarse clock, and some (FAT) in steps of two seconds.
constexpr std::int64_t RacyNanoseconds = 2'000'000'000;

std::int64_t nowNanoseconds() {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return now.tv_sec * 1'000'000'000LL + now.tv_nsec;
}

bool exists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

} // namespace

std::string workspaceFolder(const std::string& documentPath) {
    const std::string own = folderOf(documentPath);
    for (std::string folder = own;; folder = folderOf(folder)) {
        if (exists(pathIn(folder, PlatformFileName)))
            return folder;
        if (folder == "/" || folder == ".")
            return own;
    }
}

WorkspaceScripts::WorkspaceScripts(std::string folder) : folder_(std::move(folder)) {}

void WorkspaceScripts::update(std::shared_ptr<const ScriptLanguage> language) {
    const bool look = !watch_ || watch_->mayHaveChanged();
    if (look) {
        // A new watch each time, so that a folder removed and made again
        // (a checkout) is still watched; made before the folder is read, so
        // that no change after the reading goes unseen.
        const std::string paths[] = {folder_};
        watch_ = std::make_unique<ChangeWatch>(paths);
        listFiles();
    }
    if (language != language_) {
        language_ = std::move(language);
        if (language_) {
            eventNames_.clear();
            for (const std::string& name : language_->tables->EventNames)
                eventNames_.push_back(utf16ToUtf8(language_->codePage.toWide(name)));
        }
        for (Record& record : records_) {
            record.script.reset();
            record.label = labelOf(record.index);
        }
        allRead_ = false;
    }
    if (language_ && (look || !allRead_))
        readChanged(look);
    // Without a language nothing is kept that a change could make stale: the
    // list is read again when asked for, and no watch holds a descriptor for
    // a workspace that no document uses.
    if (!language_)
        watch_.reset();
}

void WorkspaceScripts::listFiles() {
    const OpenFolder open(folder_);
    int error = open.error();
    std::vector<std::string> names;
    if (error == 0)
        names = entryNames(open, error);
    std::map<std::size_t, Record> kept;
    for (Record& record : records_)
        kept.emplace(record.index, std::move(record));
    records_.clear();
    for (const std::string& name : names) {
        const std::optional<std::size_t> index = recordFileIndex(name);
        if (!index)
            continue;
        const auto found = kept.find(*index);
        if (found != kept.end()) {
            records_.push_back(std::move(found->second));
            continue;
        }
        records_.push_back(
            {*index, name, pathIn(folder_, name), labelOf(*index), {}, {}, false, false});
        allRead_ = false;
    }
    std::ranges::sort(records_, {}, &Record::index);
}

void WorkspaceScripts::readChanged(bool looked) {
    const OpenFolder open(folder_);
    for (Record& record : records_) {
        if (record.script && !looked)
            continue;
        const std::optional<FileStamp> stamp = fileStampIn(open, record.name);
        if (record.script && !record.unreadable && !record.racy && stamp == record.stamp)
            continue;
        const std::int64_t readAt = nowNanoseconds();
        WholeFile file = readWholeFile(record.path, MaxScriptBytes);
        const bool unreadable = file.error != 0;
        record.stamp = stamp;
        record.racy = stamp && stamp->modifiedNanoseconds >= readAt - RacyNanoseconds;
        if (record.script && !record.unreadable && !unreadable &&
            file.bytes == record.script->text())
            continue;
        record.unreadable = unreadable;
        record.script.emplace(language_->queries,
                              unreadable ? std::string() : std::move(file.bytes));
    }
    allRead_ = true;
}

std::string WorkspaceScripts::labelOf(std::size_t index) const {
    return recordLabel(index, index < eventNames_.size() ? eventNames_[index] : std::string());
}

} // namespace margrove
