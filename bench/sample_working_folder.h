#pragma once

#include "support/temp_folder.h"
#include "support/working_folder.h"

#include <filesystem>
#include <optional>

namespace margrove::bench {

// A fresh working folder made the current one while the object lives: the
// sample reference lists under lists/ and an mg.ini with every key set, the
// eight files the editor reads at start-up. The earlier working folder comes
// back, and the folder goes, with the object.
class SampleWorkingFolder {
public:
    SampleWorkingFolder();

    std::filesystem::path path() const { return folder_.path(); }

private:
    testing::TempFolder folder_;
    std::optional<testing::WorkingFolderGuard> inFolder_; // entered once the files are there
};

} // namespace margrove::bench
