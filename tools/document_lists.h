#pragma once

#include "core/langserv/script_language.h"
#include "core/platform/change_watch.h"

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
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
};

// Finds and loads the lists for documents, keeping each folder's tables
// until one of its seven list files changes size or modification time.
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

private:
    struct LoadedFolder {
        std::unique_ptr<ChangeWatch> watch; // the folder, its lists/ and the list files
        std::vector<std::optional<std::pair<long long, long long>>> stamps;
        std::shared_ptr<const ScriptLanguage> language;
        std::string failure;
    };
    // The folder's tables when nothing in it may have changed since they
    // were loaded.
    const LoadedFolder* unchanged(const std::string& folder);
    const LoadedFolder& loaded(const std::string& folder, bool& reloaded);
    std::size_t recordSize(const std::optional<std::string>& documentPath,
                           const std::string& folder) const;

    std::optional<std::string> listsFolder_;
    bool psp_;
    std::map<std::string, LoadedFolder> folders_;
};

// The folders from the one holding path up to the root, nearest first.
std::vector<std::string> foldersAbove(const std::string& path);

} // namespace margrove::tools
