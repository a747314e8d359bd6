#pragma once

#include <string>
#include <string_view>

namespace margrove {

// The last component of a slash-separated path: all of it when it has no
// slash, empty when it ends in one.
constexpr std::string_view baseName(std::string_view path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// The folder that holds the path's last component: "." when the path has no
// slash, "/" for a name right under the root.
inline std::string folderOf(std::string_view path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string_view::npos)
        return ".";
    return slash == 0 ? "/" : std::string(path.substr(0, slash));
}

// "FOLDER/NAME", or NAME alone for the folder ".".
inline std::string pathIn(const std::string& folder, std::string_view name) {
    if (folder == ".")
        return std::string(name);
    return folder.ends_with('/') ? folder + std::string(name) : folder + '/' + std::string(name);
}

} // namespace margrove
