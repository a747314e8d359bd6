#pragma once

#include "core/files/change_watch.h"
#include "core/langserv/script_language.h"

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace margrove::tools {

// What serves one document: the lists' folder and language, and the record
// size; or, when no lists load, every folder looked in and why it failed.
struct DocumentLists {
    std::string folder;
    std::shared_ptr<const ScriptLanguage> language;
    std::size_t recordSize = 0;
    std::vector<std::string> failures; // "FOLDER (why)", when language is null
    // Why the nearest platform.txt could not give the record size, naming
    // it; PSX's size is then used.
    std::optional<std::string> platformFault;
};

// Finds and loads the lists for documents, keeping each folder's tables
// until one of its seven list files changes size or modification time, or
// until no document uses them.
class ListsForDocuments {
public:
    // listsFolder: the folder given on the command line, if any.
    ListsForDocuments(std::optional<std::string> listsFolder, bool psp)
        : listsFolder_(std::move(listsFolder)), psp_(psp) {}

    // The lists for a document at path (nothing for a document that is no
    // file: then only a given folder serves it). The record size is looked
    // up again only when the lists differ from those it had before
    // (previous); reloaded is set when a folder's tables were loaded again
    // since they were last asked for.
    DocumentLists listsFor(const std::optional<std::string>& documentPath,
                           const DocumentLists& previous, bool& reloaded);

    // Frees the tables of every folder that inUse does not hold.
    void keepOnly(const std::set<std::string>& inUse);
    // The folders whose tables are kept, in order.
    std::vector<std::string> keptFolders() const;

private:
    struct LoadedFolder {
        std::unique_ptr<ChangeWatch> watch; // the folder, its lists/ and the list files
        std::vector<std::optional<std::pair<long long, long long>>> stamps;
        std::shared_ptr<const ScriptLanguage> language;
        std::string failure;
        // The PSP key of the folder's mg.ini, read again when the file's stamp changes.
        std::optional<std::pair<long long, long long>> settingsStamp;
        bool settingsPsp = false;
    };
    // The folder's tables when nothing in it may have changed since they
    // were loaded.
    LoadedFolder* unchanged(const std::string& folder);
    LoadedFolder& loaded(const std::string& folder, bool& reloaded);
    // The record size for a document served by folder's lists.
    std::size_t recordSize(const std::optional<std::string>& documentPath, LoadedFolder& folder,
                           const std::string& folderPath,
                           std::optional<std::string>& platformFault) const;

    std::optional<std::string> listsFolder_;
    bool psp_;
    std::map<std::string, LoadedFolder> folders_;
};

// The folders from the one holding path up to the root, nearest first.
std::vector<std::string> foldersAbove(const std::string& path);

} // namespace margrove::tools
