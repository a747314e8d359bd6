#include "support/working_folder.h"

namespace margrove::testing {

WorkingFolderGuard::WorkingFolderGuard(const std::string& folder)
    : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
}

WorkingFolderGuard::~WorkingFolderGuard() {
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
}

} // namespace margrove::testing
