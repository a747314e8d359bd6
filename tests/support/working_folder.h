#pragma once

#include <filesystem>
#include <string>

namespace margrove::testing {

// Makes folder the process's working folder while it lives; the working
// folder before it comes back when it goes.
class WorkingFolderGuard {
public:
    explicit WorkingFolderGuard(const std::string& folder);
    ~WorkingFolderGuard();
    WorkingFolderGuard(const WorkingFolderGuard&) = delete;
    WorkingFolderGuard& operator=(const WorkingFolderGuard&) = delete;

private:
    std::filesystem::path previous_;
};

} // namespace margrove::testing
