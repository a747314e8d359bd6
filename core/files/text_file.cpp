/*
 * Reads a command's input into memory and turns each failure into a Refusal that names the input.
 * A path of "-" is read from the given stream in chunks, since its size is not known beforehand;
 * other paths go through readWholeFile, which checks the size first. With a WrittenFile, the input
 * is also compared with the output before its bytes are returned.
 */
#include "core/files/text_file.h"

#include "core/base/refusal.h"
#include "core/files/atomic_file.h"
#include "core/files/file_argument.h"
#include "core/files/whole_file.h"

#include <cerrno>

namespace margrove {

namespace {

[[noreturn]] void refuseRead(const std::string& path, const std::string& reason) {
    throw Refusal(inputName(path) + ": cannot read the file: " + reason);
}

std::string sizeText(std::uint64_t size, bool atLeast) {
    return std::string(atLeast ? "more than " : "") + std::to_string(size) +
           " bytes; the largest input is " + std::to_string(MaxInputBytes) + " bytes (16 MiB)";
}

std::string readStandardInput(std::istream& in) {
    std::string bytes;
    char chunk[65536];
    // The last read usually fails for being short yet still delivers bytes, so gcount decides:
    // 70000 bytes come as 65536, then 4464, then 0.
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
        bytes.append(chunk, static_cast<std::size_t>(in.gcount()));
        // Checked after each chunk, so an endless stream is stopped at most one chunk past the
        // limit.
        if (bytes.size() > MaxInputBytes)
            refuseRead("-", sizeText(MaxInputBytes, true));
    }
    if (in.bad())
        refuseRead("-", "the stream failed");
    return bytes;
}

// One open and one descriptor for each file: its kind, size and identity are
// read through it, and its bytes up to the end.
WholeFile readRegularFile(const std::string& path) {
    WholeFile file = readWholeFile(path, MaxInputBytes);
    if (file.error != 0)
        refuseRead(path, inputFailureText(file));
    return file;
}

} // namespace

std::string inputFailureText(const WholeFile& file) {
    return file.error == EFBIG ? sizeText(file.size, false) : writeFailureText(file.error);
}

std::string readInputFile(const std::string& path, std::istream& standardInput) {
    if (isStandardStream(path))
        return readStandardInput(standardInput);
    return std::move(readRegularFile(path).bytes);
}

std::string readInputFile(const std::string& path, std::istream& standardInput,
                          const WrittenFile& output) {
    if (isStandardStream(path)) {
        // Checked before reading, as the stream gives no descriptor to take an identity from.
        output.refuseInput(path);
        return readStandardInput(standardInput);
    }
    WholeFile file = readRegularFile(path);
    output.refuseInput(path, {file.device, file.inode});
    return std::move(file.bytes);
}

} // namespace margrove
