#include "tools/document_lists.h"

#include "core/events/event_record.h"
#include "core/eventscript/folder_manifest.h"
#include "core/platform/ansi_code_page.h"
#include "core/platform/io_error.h"
#include "core/platform/whole_file.h"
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

std::vector<std::optional<std::pair<long long, long long>>> listStamps(const std::string& folder) {
    std::vector<std::optional<std::pair<long long, long long>>> stamps;
    for (const ListFileSpec& file : listFiles()) {
        struct stat info {};
        if (::stat((folder + "/" + file.path).c_str(), &info) != 0)
            stamps.emplace_back();
        else
            stamps.emplace_back(std::pair<long long, long long>(
                info.st_size, info.st_mtim.tv_sec * 1000000000LL + info.st_mtim.tv_nsec));
    }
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

const ListsForDocuments::LoadedFolder* ListsForDocuments::unchanged(const std::string& folder) {
    const auto found = folders_.find(folder);
    if (found == folders_.end() || found->second.watch->mayHaveChanged())
        return nullptr;
    return &found->second;
}

const ListsForDocuments::LoadedFolder& ListsForDocuments::loaded(const std::string& folder,
                                                                 bool& reloaded) {
    const auto found = folders_.find(folder);
    if (found != folders_.end() && found->second.stamps == listStamps(folder))
        return found->second;
    reloaded = reloaded || found != folders_.end();
    LoadedFolder load;
    // Watched before the stamps are taken, so that no change after them goes unseen.
    load.watch = std::make_unique<ChangeWatch>(watchedPaths(folder));
    load.stamps = listStamps(folder);
    try {
        auto tables = std::make_unique<ReferenceTableSet>();
        loadReferenceTables(folder, *tables);
        load.language = std::make_shared<const ScriptLanguage>(std::move(tables), ansiCodePage());
    } catch (const InOutError& error) {
        load.failure = fileErrorText(error);
    }
    return folders_[folder] = std::move(load);
}

std::size_t ListsForDocuments::recordSize(const std::optional<std::string>& documentPath,
                                          const std::string& folder) const {
    if (documentPath) {
        // The nearest manifest decides; one that cannot be read or says
        // nothing sensible leaves the choice to the rules after it.
        for (const std::string& above : foldersAbove(*documentPath)) {
            const WholeFile manifestFile = readWholeFile(above + "/platform.txt", 4096);
            if (manifestFile.error == ENOENT || manifestFile.error == ENOTDIR)
                continue;
            std::string fault;
            const std::optional<FolderManifest> manifest =
                manifestFile.error == 0 ? readFolderManifest(manifestFile.bytes, fault)
                                        : std::nullopt;
            if (manifest)
                return eventRecordSize(manifest->isPSP);
            break;
        }
    }
    if (psp_)
        return eventRecordSize(true);
    EditorSettingsRecord settings;
    readSettings(IniFile(settingsPathIn(folder)), settings);
    return eventRecordSize(settings.IsPSP);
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
        const LoadedFolder* quiet = unchanged(folder);
        if (!quiet && !isFolder(folder + "/lists")) {
            lists.failures.push_back(folder + " (no lists/ folder)");
            continue;
        }
        const LoadedFolder& load = quiet ? *quiet : loaded(folder, reloaded);
        if (!load.language) {
            lists.failures.push_back(folder + " (" + load.failure + ")");
            break;
        }
        lists.folder = folder;
        lists.language = load.language;
        lists.recordSize = lists.language == previous.language && previous.recordSize != 0
                               ? previous.recordSize
                               : recordSize(documentPath, folder);
        return lists;
    }
    if (candidates.empty())
        lists.failures.push_back("no folder (the document is not a file and no DIR was given)");
    return lists;
}

} // namespace margrove::tools
