/*
 * Compares the size of a file about to be replaced with the sizes the calling command writes, and
 * throws CommandFailure when it lies outside them.
 */
#include "tools/event_file_guard.h"

#include "tools/shared_options.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace margrove::tools {

void refuseToReplaceAnEventFile(const WriteTarget& target, const CommandLine& line,
                                const WrittenSizes& sizes) {
    struct stat info {};
    // AT_SYMLINK_NOFOLLOW looks at a link itself, which is no regular file, so a link as OUT
    // passes.
    if (line.has(ForceOption.name) || target.isStandardOutput() ||
        ::fstatat(target.folder().fd(), target.name().c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(info.st_mode))
        return;
    const auto size = static_cast<std::uint64_t>(info.st_size);
    if (size >= sizes.smallest && size <= sizes.largest)
        return;
    throw CommandFailure(target.path() + " holds " + std::to_string(size) + " bytes, not " +
                         sizes.words + "; to replace one record of an event file use '" +
                         std::string(ToolName) + " put'; --force replaces the whole file");
}

} // namespace margrove::tools
