/*
 * Settles which file a command writes, guards it against the command's inputs and other writers,
 * then replaces it or sends the bytes to standard output. The constructor resolves the path, locks
 * the folder and compares the file's identity with the inputs, all before new contents are
 * written. An empty folder_ stands for standard output throughout. The replaceInFolder functions
 * leave the work to replaceFileIn and pass its ReplaceOutcome to reportReplacement, which turns a
 * failure into a Refusal and a loss into a note.
 */
#include "core/files/write_target.h"

#include "core/base/refusal.h"
#include "core/files/exclusive_lock.h"
#include "core/files/file_argument.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace margrove {

namespace {

std::string userName(uid_t user) {
    // No entry gives the bare number: user 1234 becomes "1234". The entry lies in storage that the
    // next getpwuid may overwrite, so the name is copied out at once; one message asks for two
    // users.
    const passwd* entry = ::getpwuid(user);
    return entry ? entry->pw_name : std::to_string(user);
}

std::string groupName(gid_t group) {
    const struct group* entry = ::getgrgid(group);
    return entry ? entry->gr_name : std::to_string(group);
}

std::string linksText(nlink_t links) {
    return std::to_string(links) + " hard links";
}

[[noreturn]] void refuseLinks(const std::string& path, nlink_t links) {
    throw Refusal(path + " has " + linksText(links) +
                  ": replacing it would leave the other names with the old contents; "
                  "nothing written; --break-hard-links replaces this name alone");
}

// "ACL, extended attribute user.a": what a file could not keep.
std::string attributesText(const AttributesNotKept& notKept) {
    std::string text;
    for (const std::string& name : notKept.names)
        text += (text.empty() ? "" : ", ") +
                (name.starts_with("ACL") ? name : "extended attribute " + name);
    return text;
}

// An error of 0 returns quietly. Hard links come first because they have their own wording with
// the count, and refuseLinks never returns.
void refuseFailure(const std::string& path, const ReplaceOutcome& outcome) {
    if (outcome.error == HasHardLinks)
        refuseLinks(path, outcome.links);
    if (outcome.error != 0)
        throw Refusal(path + ": cannot write the file: " + writeFailureText(outcome.error));
}

// The output's file as the target took it: standard output's, or the one
// in its folder.
std::optional<FileIdentity> targetIdentity(const std::optional<OpenFolder>& folder,
                                           const std::string& path, const std::string& name) {
    // Standard output is looked up by its descriptor, so that a redirection into a file can be
    // matched against the inputs.
    if (!folder)
        return identityOf(path, STDOUT_FILENO);
    // A folder that failed to open gives no descriptor to look the name up in, hence no identity.
    return folder->error() == 0 ? identityIn(folder->fd(), name) : std::nullopt;
}

} // namespace

std::string anotherWriterText(const std::string& file, const std::string& folder) {
    return file + ": another margrove-lists is writing in " + folder;
}

void lockForWriting(const OpenFolder& folder, const std::string& file) {
    if (folder.error() != 0)
        return;
    if (!lockExclusively(folder.fd()))
        throw Refusal(anotherWriterText(file, folder.path()));
    // Only under the lock: before it, a temporary file here might belong to a command that is
    // still writing.
    removeAbandonedTemporaries(folder);
}

void reportReplacement(const WriteNotes& notes, const std::string& path,
                       const ReplaceOutcome& outcome) {
    // Throws on a failure, so the notes below speak only of a replacement that took place.
    refuseFailure(path, outcome);
    if (const auto& change = outcome.ownerChange)
        notes(path + ": the owner changed from " + userName(change->fromUser) + ":" +
              groupName(change->fromGroup) + " to " + userName(change->toUser) + ":" +
              groupName(change->toGroup) + ", since this process may not give the file its owner");
    if (!outcome.attributesNotKept.empty())
        notes(path + ": could not keep the file's " + attributesText(outcome.attributesNotKept) +
              " (" + writeFailureText(outcome.attributesNotKept.error) + ")");
}

void refuseUnreplaceableIn(const OpenFolder& folder, const std::string& name,
                           const std::string& path, bool breakHardLinks) {
    refuseFailure(path, replacementRefusal(folder, name, !breakHardLinks));
}

bool replaceInFolder(const WriteNotes& notes, const OpenFolder& folder, const std::string& name,
                     const std::string& path, const ContentsSource& contents,
                     ReplaceOptions options, bool breakHardLinks) {
    // Overrides what the caller's options say about hard links: breakHardLinks alone decides.
    options.refuseHardLinks = !breakHardLinks;
    // Starts true so that a failure met before contents is called still reaches reportReplacement;
    // only contents answering false leads to the quiet return.
    bool wanted = true;
    const ReplaceOutcome outcome = replaceFileIn(
        folder, name, [&](const ContentsSink& sink) { return wanted = contents(sink); }, options);
    // Tested before the outcome, since giving up on purpose must not be raised as a failed write.
    if (!wanted)
        return false;
    reportReplacement(notes, path, outcome);
    if (outcome.links > 1)
        notes(path + " had " + linksText(outcome.links) +
              ": this name alone was replaced; the other names keep the old "
              "contents");
    return true;
}

void replaceInFolder(const WriteNotes& notes, const OpenFolder& folder, const std::string& name,
                     const std::string& path, std::string_view bytes, ReplaceOptions options,
                     bool breakHardLinks) {
    replaceInFolder(notes, folder, name, path, contentsOf(bytes), std::move(options),
                    breakHardLinks);
}

// written_ starts without an identity, which is known only once the folder is open and locked.
WriteTarget::WriteTarget(const std::string& path, bool breakHardLinks,
                         const std::vector<std::string>& inputs)
    : path_(path), breakHardLinks_(breakHardLinks), inputs_(inputs), written_(path, {}) {
    if (!isStandardStream(path)) {
        ResolvedPath resolved = resolvePath(path);
        folder_.emplace(std::move(resolved.folder));
        name_ = std::move(resolved.name);
        lockForWriting(*folder_, path);
    }
    // Read after the lock: another writer's replacement puts a different file under the name, so
    // an identity taken earlier could be out of date.
    const std::optional<FileIdentity> identity = targetIdentity(folder_, path_, name_);
    inputs_.refuseOutput(path_, identity);
    written_ = WrittenFile(path_, identity);
}

void WriteTarget::refuseInputAt(const std::string& name) const {
    // Standard output is ruled out first, as folder_ is then empty and must not be dereferenced.
    if (!isStandardOutput() && folder_->error() == 0)
        inputs_.refuseOutput(folder_->pathOf(name), identityIn(folder_->fd(), name));
}

void WriteTarget::refuseUnreplaceable() const {
    if (!isStandardOutput())
        refuseUnreplaceableIn(*folder_, name_, path_, breakHardLinks_);
}

void WriteTarget::write(std::ostream& standardOutput, const WriteNotes& notes,
                        std::string_view bytes, const ReplaceOptions& options) const {
    if (isStandardOutput()) {
        // A failing standard output is reported when the tool flushes it.
        standardOutput.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return;
    }
    replace(notes, bytes, options);
}

bool WriteTarget::write(std::ostream& standardOutput, const WriteNotes& notes,
                        const ContentsSource& contents, const ReplaceOptions& options) const {
    if (!isStandardOutput())
        return replaceInFolder(notes, *folder_, name_, path_, contents, options, breakHardLinks_);
    // Standard output gets nothing unless the whole contents is wanted.
    std::string bytes;
    if (!contents([&](std::string_view piece) { bytes += piece; }))
        return false;
    write(standardOutput, notes, bytes, options);
    return true;
}

void WriteTarget::replace(const WriteNotes& notes, std::string_view bytes,
                          const ReplaceOptions& options) const {
    replaceInFolder(notes, *folder_, name_, path_, bytes, options, breakHardLinks_);
}

} // namespace margrove
