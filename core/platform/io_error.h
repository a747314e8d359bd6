#pragma once

#include <stdexcept>
#include <string>

namespace margrove {

// The runtime's input/output error: a code and the text that goes with it,
// and the path of the file it concerns when one is known. The text never
// includes the path: the editor shows the runtime's text as it is.
class InOutError : public std::runtime_error {
public:
    explicit InOutError(int code, std::string path = {});

    int code() const { return code_; }
    const std::string& path() const { return path_; }

    // Codes with a text of their own.
    static constexpr int FileNotFound = 2;
    static constexpr int InvalidFilename = 3;
    static constexpr int TooManyOpenFiles = 4;
    static constexpr int AccessDenied = 5;
    static constexpr int InvalidName = 123;  // an empty path
    static constexpr int NegativeSeek = 131; // a position before the file's start
    static constexpr int ReadBeyondEnd = 100;
    static constexpr int DiskFull = 101;
    static constexpr int InvalidNumericInput = 106;
    static constexpr int DeviceError = 1117; // a device failed to read or write

private:
    int code_;
    std::string path_;
};

// "File not found", ..., "I/O error %d".
std::string inOutErrorText(int code);

// The code that stands for a system errno value.
int inOutErrorCodeFromErrno(int errnoValue);

} // namespace margrove
