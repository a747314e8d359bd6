#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

namespace margrove {

// An existing file opened read-only and addressed in bytes. Every operation
// that fails raises InOutError at once, naming the file's path; the file is
// closed by close() or, on every other path, by the destructor.
class BinaryFile {
public:
    static BinaryFile openExisting(const std::string& path);

    BinaryFile(BinaryFile&& other) noexcept;
    BinaryFile& operator=(BinaryFile&&) = delete;
    BinaryFile(const BinaryFile&) = delete;
    BinaryFile& operator=(const BinaryFile&) = delete;
    ~BinaryFile();

    std::int64_t size() const;
    void seek(std::int64_t position);
    // Reads exactly count bytes; fewer available is "Read beyond end of file".
    void readExact(void* buffer, std::size_t count);
    void close();

private:
    BinaryFile(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
    [[noreturn]] void raiseFromErrno() const;

    int fd_;
    std::string path_;
};

} // namespace margrove
