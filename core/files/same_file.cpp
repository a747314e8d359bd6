/*
 * Keeps a command from writing over a file it reads, by comparing device and inode instead of
 * names. InputFiles collects the inputs first and checks an output against them; WrittenFile holds
 * the output and checks inputs as they come. Both end in the same refusal, and a missing identity
 * on either side matches nothing.
 */
#include "core/files/same_file.h"

#include "core/base/refusal.h"
#include "core/files/file_argument.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace margrove {

namespace {

[[noreturn]] void refuseSameFile(const std::string& output, const std::string& input) {
    throw Refusal(outputName(output) + " is the same file as " + inputName(input) +
                  "; nothing written");
}

// The identity of a regular file whose status was read (result 0).
std::optional<FileIdentity> regularFile(int result, const struct stat& info) {
    if (result != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    return FileIdentity{info.st_dev, info.st_ino};
}

} // namespace

std::optional<FileIdentity> identityOf(const std::string& path, int standardStream) {
    struct stat info {};
    // The status call is an argument, so it has filled info before regularFile looks at it through
    // its reference.
    return regularFile(isStandardStream(path) ? ::fstat(standardStream, &info)
                                              : ::stat(path.c_str(), &info),
                       info);
}

std::optional<FileIdentity> identityIn(int folder, const std::string& name) {
    struct stat info {};
    // A symbolic link reports its own type here, which is not a regular file, so it yields no
    // identity.
    return regularFile(::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW), info);
}

InputFiles::InputFiles(const std::vector<std::string>& paths) {
    // An input that is missing or not a regular file is left out without an error; reading it is
    // where that would show.
    for (const std::string& path : paths)
        if (const std::optional<FileIdentity> identity = identityOf(path, STDIN_FILENO))
            inputs_.emplace_back(path, *identity);
}

void InputFiles::refuseOutput(const std::string& output,
                              std::optional<FileIdentity> identity) const {
    if (!identity)
        return;
    for (const auto& [input, read] : inputs_)
        if (read == *identity)
            refuseSameFile(output, input);
}

void refuseOutputOverInput(const std::string& output, const std::vector<std::string>& inputs) {
    InputFiles(inputs).refuseOutput(output, identityOf(output, STDOUT_FILENO));
}

WrittenFile::WrittenFile(std::string output, std::optional<FileIdentity> identity)
    : output_(std::move(output)), identity_(identity) {}

void WrittenFile::refuseInput(const std::string& input, FileIdentity read) const {
    // An empty optional equals no value, so an output that did not exist at the look-up refuses no
    // input.
    if (identity_ == read)
        refuseSameFile(output_, input);
}

void WrittenFile::refuseInput(const std::string& input) const {
    if (const std::optional<FileIdentity> read = identityOf(input, STDIN_FILENO))
        refuseInput(input, *read);
}

} // namespace margrove
