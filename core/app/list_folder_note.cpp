#include "core/app/list_folder_note.h"

#include "core/reflists/list_files.h"

#include <algorithm>

namespace margrove {

std::optional<std::u16string> listFolderNote(std::string_view errorPath,
                                             std::u16string_view startFolder) {
    const auto& files = listFiles();
    const auto names = [&](const ListFileSpec& file) {
        const std::string_view path = file.path;
        return errorPath == path ||
               (errorPath.ends_with(path) && errorPath[errorPath.size() - path.size() - 1] == '/');
    };
    if (std::ranges::none_of(files, names))
        return std::nullopt;
    return u"Margrove reads its lists from lists/ in the folder it was started in, " +
           std::u16string(startFolder) + u": start it in the folder that holds lists/.";
}

} // namespace margrove
