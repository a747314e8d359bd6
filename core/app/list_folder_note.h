#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace margrove {

// What an error box adds when the error concerns one of the reference list
// files (errorPath as the loader names it, "./lists/font_PSX_US.lst"): where
// Margrove looks for them, lists/ in the folder it was started in, which
// startFolder names. Nothing for any other path.
std::optional<std::u16string> listFolderNote(std::string_view errorPath,
                                             std::u16string_view startFolder);

} // namespace margrove
