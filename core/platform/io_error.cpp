#include "core/platform/io_error.h"

#include <cerrno>
#include <utility>

namespace margrove {

InOutError::InOutError(int code, std::string path)
    : std::runtime_error(inOutErrorText(code)), code_(code), path_(std::move(path)) {}

std::string inOutErrorText(int code) {
    switch (code) {
    case InOutError::FileNotFound:
        return "File not found";
    case InOutError::InvalidFilename:
        return "Invalid filename";
    case InOutError::TooManyOpenFiles:
        return "Too many open files";
    case InOutError::AccessDenied:
        return "File access denied";
    case InOutError::ReadBeyondEnd:
        return "Read beyond end of file";
    case InOutError::DiskFull:
        return "Disk full";
    case InOutError::InvalidNumericInput:
        return "Invalid numeric input";
    default:
        return "I/O error " + std::to_string(code);
    }
}

int inOutErrorCodeFromErrno(int errnoValue) {
    switch (errnoValue) {
    case ENOENT:
    case ENOTDIR:
        return InOutError::FileNotFound;
    case EINVAL:
    case ENAMETOOLONG:
        return InOutError::InvalidFilename;
    case EMFILE:
    case ENFILE:
        return InOutError::TooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EISDIR:
        return InOutError::AccessDenied;
    case ENOSPC:
        return InOutError::DiskFull;
    case EIO:
        return InOutError::DeviceError;
    default:
        // An unlisted number that equals a code with a text of its own would
        // show that text for a cause it doesn't name.
        return inOutErrorText(errnoValue).starts_with("I/O error ") ? errnoValue
                                                                    : InOutError::DeviceError;
    }
}

} // namespace margrove
