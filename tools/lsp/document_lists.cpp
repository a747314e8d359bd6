/*
 * Finds the folder whose lists serve a script document and loads its reference tables, so that
 * documents of one folder share one loaded language. listsFor goes through the candidate folders,
 * nearest first; for each it tries the cheap answer of unchanged, then the stamps compared in
 * loaded, and only then are the files read. The cache in folders_ ties these steps together and
 * shrinks only through keepOnly, so a caller has to say which folders are in use. The record size
 * is settled apart from the tables, from a platform.txt, the PSP flag or the folder's settings, in
 * that order.
 */
#include "tools/lsp/document_lists.h"

#include "core/base/escaped_name.h"
#include "core/events/event_record.h"
#include "core/eventscript/folder_manifest.h"
#include "core/files/whole_file.h"
#include "core/platform/ansi_code_page.h"
#include "core/platform/io_error.h"
#include "core/reflists/list_files.h"
#include "core/settings/editor_settings.h"
#include "tools/commands.h"

#include <cerrno>
#include <sys/stat.h>

namespace margrove::tools {

namespace {

bool isFolder(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// A file's size and modification time, nothing when it cannot be looked at.
std::optional<std::pair<long long, long long>> fileStamp(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return std::nullopt;
    // Seconds and nanoseconds are joined into one number: 5 s and 20 ns give 5000000020, so that
    // two writes within one second can still be told apart.
    return std::pair<long long, long long>(info.st_size, info.st_mtim.tv_sec * 1000000000LL +
                                                             info.st_mtim.tv_nsec);
}

// Holds one entry for each list file, in the order of listFiles. A missing file keeps its place as
// an empty entry, so a file that comes or goes changes the result.
std::vector<std::optional<std::pair<long long, long long>>> listStamps(const std::string& folder) {
    std::vector<std::optional<std::pair<long long, long long>>> stamps;
    for (const ListFileSpec& file : listFiles())
        stamps.push_back(fileStamp(folder + "/" + file.path));
    return stamps;
}

// What may change a folder's tables: lists/ coming or going, its list files.
std::vector<std::string> watchedPaths(const std::string& folder) {
    std::vector<std::string> paths{folder, folder + "/lists"};
    for (const ListFileSpec& file : listFiles())
        paths.push_back(folder + "/" + file.path);
    return paths;
}

} // namespace

// Works on the text of path alone: /a/b/c.txt gives /a/b, /a and /. A name without a slash gives
// nothing.
std::vector<std::string> foldersAbove(const std::string& path) {
    std::vector<std::string> folders;
    std::string folder = path;
    while (!folder.empty()) {
        const std::size_t slash = folder.rfind('/');
        if (slash == std::string::npos)
            break;
        folder.resize(slash);
        folders.push_back(folder.empty() ? "/" : folder);
    }
    return folders;
}

ListsForDocuments::LoadedFolder* ListsForDocuments::unchanged(const std::string& folder) {
    const auto found = folders_.find(folder);
    if (found == folders_.end() || found->second.watch->mayHaveChanged())
        return nullptr;
    return &found->second;
}

ListsForDocuments::LoadedFolder& ListsForDocuments::loaded(const std::string& folder,
                                                           bool& reloaded) {
    const auto found = folders_.find(folder);
    if (found != folders_.end() && found->second.stamps == listStamps(folder))
        return found->second;
    // Set only for a folder that was kept before, not for a first load; a flag the caller had
    // already set stays set.
    reloaded = reloaded || found != folders_.end();
    LoadedFolder load;
    // Watched before the stamps are taken, so that no change after them goes unseen.
    load.watch = std::make_unique<ChangeWatch>(watchedPaths(folder));
    // Taken before the tables are read, so that a file written during the load has another stamp
    // at the next check and is read again.
    load.stamps = listStamps(folder);
    try {
        auto tables = std::make_unique<ReferenceTableSet>();
        loadReferenceTables(folder, *tables);
        load.language = std::make_shared<const ScriptLanguage>(std::move(tables), ansiCodePage());
    } catch (const InOutError& error) {
        // A failed load is kept like a good one, with a null language, and is not tried again
        // while its entry stays and the stamps are the same.
        load.failure = fileErrorText(error);
    }
    return folders_[folder] = std::move(load);
}

std::size_t ListsForDocuments::recordSize(const std::optional<std::string>& documentPath,
                                          LoadedFolder& folder, const std::string& folderPath,
                                          std::optional<std::string>& platformFault) const {
    if (documentPath) {
        // The nearest manifest decides; one that cannot be used gives PSX, and says so.
        for (const std::string& above : foldersAbove(*documentPath)) {
            const std::string manifestPath = (above == "/" ? "" : above) + "/platform.txt";
            const WholeFile manifestFile = readWholeFile(manifestPath, 4096);
            // A manifest that is not there sends the search further up; any other outcome ends it
            // here, whatever the PSP flag says.
            if (manifestFile.error == ENOENT || manifestFile.error == ENOTDIR)
                continue;
            std::string fault;
            if (manifestFile.error != 0)
                fault = inOutErrorText(inOutErrorCodeFromErrno(manifestFile.error));
            else if (const std::optional<FolderManifest> manifest =
                         readFolderManifest(manifestFile.bytes, fault))
                return eventRecordSize(manifest->isPSP);
            platformFault = escapedName(manifestPath) + " cannot be used (" + fault +
                            "); PSX was used: records of " +
                            std::to_string(eventRecordSize(false)) + " bytes";
            return eventRecordSize(false);
        }
    }
    if (psp_)
        return eventRecordSize(true);
    // Only the PSP key is needed: read as far as its line, once, and again
    // when mg.ini changes.
    const std::string settingsPath = settingsPathIn(folderPath);
    const auto stamp = fileStamp(settingsPath);
    if (!stamp) {
        folder.settingsStamp.reset();
        folder.settingsPsp = false;
    } else if (stamp != folder.settingsStamp) {
        folder.settingsStamp = stamp;
        folder.settingsPsp = readPlatformSetting(IniFile(settingsPath));
    }
    return eventRecordSize(folder.settingsPsp);
}

DocumentLists ListsForDocuments::listsFor(const std::optional<std::string>& documentPath,
                                          const DocumentLists& previous, bool& reloaded) {
    DocumentLists lists;
    std::vector<std::string> candidates;
    if (listsFolder_)
        candidates.push_back(*listsFolder_);
    else if (documentPath)
        candidates = foldersAbove(*documentPath);
    for (const std::string& folder : candidates) {
        LoadedFolder* quiet = unchanged(folder);
        if (!quiet && !isFolder(folder + "/lists")) {
            lists.failures.push_back(folder + " (no lists/ folder)");
            continue;
        }
        LoadedFolder& load = quiet ? *quiet : loaded(folder, reloaded);
        // A folder that has lists/ but fails to load ends the search, so the document is not
        // served by the lists of a folder further up.
        if (!load.language) {
            lists.failures.push_back(folder + " (" + load.failure + ")");
            break;
        }
        lists.folder = folder;
        lists.language = load.language;
        // The pointers are equal only while the cached tables are the same ones; a size of 0 means
        // that none has been looked up yet.
        if (lists.language == previous.language && previous.recordSize != 0) {
            lists.recordSize = previous.recordSize;
            lists.platformFault = previous.platformFault;
        } else {
            lists.recordSize = recordSize(documentPath, load, folder, lists.platformFault);
        }
        return lists;
    }
    if (candidates.empty())
        lists.failures.push_back("no folder (the document is not a file and no DIR was given)");
    return lists;
}

void ListsForDocuments::keepOnly(const std::set<std::string>& inUse) {
    // A document that still holds the language of a folder dropped here keeps it alive through its
    // shared pointer.
    std::erase_if(folders_, [&](const auto& entry) { return !inUse.contains(entry.first); });
}

std::vector<std::string> ListsForDocuments::keptFolders() const {
    std::vector<std::string> kept;
    for (const auto& [folder, load] : folders_)
        kept.push_back(folder);
    return kept;
}

} // namespace margrove::tools
