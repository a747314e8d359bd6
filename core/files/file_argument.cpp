/*
 * Tells the lone "-" argument from a real path and picks the name that messages show for it.
 */
#include "core/files/file_argument.h"

namespace margrove {

bool isStandardStream(std::string_view path) {
    return path == StandardStreamArgument;
}

std::string inputName(const std::string& path) {
    return isStandardStream(path) ? "<stdin>" : path;
}

std::string outputName(const std::string& path) {
    return isStandardStream(path) ? "<stdout>" : path;
}

} // namespace margrove
