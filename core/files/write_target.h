#pragma once

#include "core/files/atomic_file.h"
#include "core/files/open_folder.h"
#include "core/files/same_file.h"

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace margrove {

// What a write says beside its result, each a line: an owner or attributes it
// could not keep, other hard links it broke.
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
// happens to the path meanwhile. It is never one of the command's inputs.
class WriteTarget {
public:
    // Takes the file at path, then refuses (Refusal "OUT is the same file as
    // IN; nothing written") to go on when it is one of inputs, every file the
    // command reads, by identity (see InputFiles): a command that reads DIR's
    // lists names them too (allListPaths). Inputs found only later, such as
    // the files of a folder, are checked as they are read (written()).
    WriteTarget(const std::string& path, bool breakHardLinks,
                const std::vector<std::string>& inputs);

    bool isStandardOutput() const { return !folder_; }
    const std::string& path() const { return path_; }
    const OpenFolder& folder() const { return *folder_; }
    const std::string& name() const { return name_; }
    // The output's file, for inputs checked as they are read (readInputFile).
    const WrittenFile& written() const { return written_; }

    // Refuses, as the constructor does, when the file name in the target's
    // folder, which the command replaces as well (put's backup NAME~), is
    // one of the inputs.
    void refuseInputAt(const std::string& name) const;

    // Refuses (Refusal, in write's words) before anything is written what
    // the write would refuse (see replacementRefusal): a file with other hard
    // links unless breakHardLinks, one without write permission, an
    // immutable or append-only one, a folder, a FIFO or a device.
    void refuseUnreplaceable() const;

    // Replaces the file by bytes (see replaceFileIn; a file with other hard
    // links only with breakHardLinks), or writes them to standardOutput. A
    // failure raises Refusal "PATH: cannot write the file: REASON"; an owner
    // or attributes that could not be kept and broken hard links go to notes.
    void write(std::ostream& standardOutput, const WriteNotes& notes, std::string_view bytes,
               const ReplaceOptions& options = {}) const;

    // Writes the bytes that contents makes as write does, the file's as they
    // come. False, with nothing written, when contents answers false.
    bool write(std::ostream& standardOutput, const WriteNotes& notes,
               const ContentsSource& contents, const ReplaceOptions& options = {}) const;

    // Replaces the file, which is not standard output, as write does.
    void replace(const WriteNotes& notes, std::string_view bytes,
                 const ReplaceOptions& options = {}) const;

private:
    std::string path_;
    std::optional<OpenFolder> folder_;
    std::string name_;
    bool breakHardLinks_ = false;
    InputFiles inputs_;
    WrittenFile written_;
};

// Refuses, as WriteTarget::refuseUnreplaceable does, the file name in folder,
// shown as path.
void refuseUnreplaceableIn(const OpenFolder& folder, const std::string& name,
                           const std::string& path, bool breakHardLinks);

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

// Notes an owner and attributes that a replacement could not keep; raises
// Refusal for a failure, naming the file as path.
void reportReplacement(const WriteNotes& notes, const std::string& path,
                       const ReplaceOutcome& outcome);

} // namespace margrove
