#pragma once

#include "core/files/change_watch.h"
#include "core/files/file_stamp.h"
#include "core/langserv/script_language.h"
#include "core/search/script_index.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace margrove {

// The folder whose record scripts a document's references search: the
// nearest one at or above the document that holds platform.txt (an unpacked
// event file), else the document's own folder.
std::string workspaceFolder(const std::string& documentPath);

// The record scripts (NNN.mgs) of one workspace folder as they stand on disk,
// each indexed with one set of lists. A change watch on the folder tells when
// the files need a look again, so that asking about a quiet folder costs one
// system call, however many files it holds.
class WorkspaceScripts {
public:
    struct Record {
        std::size_t index = 0;
        std::string name; // "00A.mgs"
        std::string path;
        std::string label; // "00A Name", with the names of the lists last given
        // As read: nothing before the first read with lists, or while there
        // are none; an empty text when the file could not be read.
        std::optional<ScriptIndex> script;
        std::optional<FileStamp> stamp;
        bool unreadable = false;
        // Changed so shortly before it was read that a change made just after
        // may have left the same stamp: read again, whatever the stamp, at the
        // next change in the folder (as git treats a racily clean file).
        bool racy = false;
    };

    explicit WorkspaceScripts(std::string folder);

    const std::string& folder() const { return folder_; }

    // Brings the records up to the folder: its list of record files when the
    // watch saw a change, and with language each file that changed read and
    // indexed again (every file, for a language other than the last). Without
    // a language the indexes and the watch are freed, and each update reads
    // the list again.
    void update(std::shared_ptr<const ScriptLanguage> language);

    // The record files, in record order.
    const std::vector<Record>& records() const { return records_; }

private:
    void listFiles();
    void readChanged(bool looked);
    std::string labelOf(std::size_t index) const;

    std::string folder_;
    std::unique_ptr<ChangeWatch> watch_;
    std::shared_ptr<const ScriptLanguage> language_;
    std::vector<std::string> eventNames_; // UTF-8
    std::vector<Record> records_;
    bool allRead_ = false;
};

} // namespace margrove
