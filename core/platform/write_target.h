#pragma once

#include "core/platform/atomic_file.h"
#include "core/platform/open_folder.h"

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace margrove {

// What a write says beside its result, each a line: an owner it could not
// keep, other hard links it broke.
using WriteNotes = std::function<void(const std::string&)>;

// Why a command gave up waiting for another one that writes in folder:
// "FILE: another margrove-lists is writing in FOLDER".
std::string anotherWriterText(const std::string& file, const std::string& folder);

// Takes the writers' lock on folder for a command that writes file there:
// one command writes in a folder at a time. Waits for another command for up
// to 10 seconds, then refuses (Refusal "FILE: another margrove-lists
// is writing in FOLDER"). The lock lasts as long as folder stays open. Then
// removes the temporary files that killed runs left there. A folder that
// could not be opened is left to the write to report.
void lockForWriting(const OpenFolder& folder, const std::string& file);

// The file that a writing command replaces, taken at the command's start and
// held to its end: "-" is standard output; any other path has its symbolic
// links resolved once, and its folder opened and locked (lockForWriting), so
// that the command reads, checks and replaces that one file, whatever
// happens to the path meanwhile.
class WriteTarget {
public:
    WriteTarget(const std::string& path, bool breakHardLinks);

    bool isStandardOutput() const { return !folder_; }
    const std::string& path() const { return path_; }
    const OpenFolder& folder() const { return *folder_; }
    const std::string& name() const { return name_; }

    // Replaces the file by bytes (see replaceFileIn; a file with other hard
    // links only with breakHardLinks), or writes them to standardOutput. A
    // failure raises Refusal "PATH: cannot write the file: REASON"; an owner
    // that could not be kept and broken hard links go to notes.
    void write(std::ostream& standardOutput, const WriteNotes& notes, std::string_view bytes,
               const ReplaceOptions& options = {}) const;

    // Writes the bytes that contents makes as write does, the file's as they
    // come. False, with nothing written, when contents answers false.
    bool write(std::ostream& standardOutput, const WriteNotes& notes,
               const ContentsSource& contents, const ReplaceOptions& options = {}) const;

    // Replaces the file, which is not standard output, as write does.
    void replace(const WriteNotes& notes, std::string_view bytes,
                 const ReplaceOptions& options = {}) const;

    // Refuses (Refusal) a file with other hard links before anything
    // is written, unless breakHardLinks.
    void refuseHardLinks() const;

private:
    std::string path_;
    std::optional<OpenFolder> folder_;
    std::string name_;
    bool breakHardLinks_ = false;
};

// Replaces the file name in folder, shown as path in messages, as
// WriteTarget::write does: a file with other hard links only with
// breakHardLinks.
void replaceInFolder(const WriteNotes& notes, const OpenFolder& folder, const std::string& name,
                     const std::string& path, std::string_view bytes, ReplaceOptions options,
                     bool breakHardLinks);

// The same with the bytes that contents makes; false, with the file as it
// was, when contents answers false.
bool replaceInFolder(const WriteNotes& notes, const OpenFolder& folder, const std::string& name,
                     const std::string& path, const ContentsSource& contents,
                     ReplaceOptions options, bool breakHardLinks);

// Notes an owner that a replacement could not keep; raises Refusal for a
// failure, naming the file as path.
void reportReplacement(const WriteNotes& notes, const std::string& path,
                       const ReplaceOutcome& outcome);

} // namespace margrove
