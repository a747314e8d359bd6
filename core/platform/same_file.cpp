#include "core/platform/same_file.h"

#include "core/platform/file_argument.h"
#include "core/platform/refusal.h"

#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace margrove {

namespace {

std::optional<FileIdentity> identityOf(const std::string& path, int standardStream) {
    struct stat info {};
    const int result =
        isStandardStream(path) ? ::fstat(standardStream, &info) : ::stat(path.c_str(), &info);
    // Only a regular file can be overwritten by mistake: a terminal or
    // /dev/null on both sides is no loss.
    if (result != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    return FileIdentity{info.st_dev, info.st_ino};
}

} // namespace

WrittenFile::WrittenFile(std::string output)
    : output_(std::move(output)), identity_(identityOf(output_, STDOUT_FILENO)) {}

void WrittenFile::refuseInput(const std::string& input, FileIdentity read) const {
    if (identity_ == read)
        throw Refusal(outputName(output_) + " is the same file as " + inputName(input) +
                      "; nothing written");
}

void WrittenFile::refuseInput(const std::string& input) const {
    if (const std::optional<FileIdentity> read = identityOf(input, STDIN_FILENO))
        refuseInput(input, *read);
}

void refuseOutputOverInput(const std::string& output, const std::vector<std::string>& inputs) {
    const WrittenFile written(output);
    for (const std::string& input : inputs)
        written.refuseInput(input);
}

} // namespace margrove
