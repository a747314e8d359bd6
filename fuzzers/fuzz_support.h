#pragma once

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <string_view>
#include <unistd.h>

namespace margrove::fuzzing {

// Stops the run with a message when a property does not hold; libFuzzer keeps
// the input that led here as a crash artifact.
inline void require(bool holds, const char* what) {
    if (!holds) {
        std::fprintf(stderr, "property failed: %s\n", what);
        std::abort();
    }
}

// A folder of this process for the files the inputs are written to; removed
// when the run ends normally.
inline const std::string& scratchFolder() {
    struct Folder {
        std::string path;
        Folder() {
            path = (std::filesystem::temp_directory_path() / "margrove-fuzz-XXXXXX").string();
            require(::mkdtemp(path.data()) != nullptr, "a scratch folder can be made");
        }
        ~Folder() {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    };
    static const Folder folder;
    return folder.path;
}

// Makes the file at path hold bytes. An old file there is overwritten and cut
// to length, not truncated first: ext4 flushes a file emptied by truncation
// when it is closed, and a new inode in place of a removed one costs a scan
// of the inode table; either would cost more than the run itself.
inline void writeFile(const std::string& path, std::string_view bytes) {
    const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    require(file >= 0, "a scratch file can be opened");
    const bool written =
        ::write(file, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) &&
        ::ftruncate(file, static_cast<off_t>(bytes.size())) == 0;
    require(::close(file) == 0 && written, "a scratch file can be written");
}

} // namespace margrove::fuzzing
