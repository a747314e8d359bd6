#pragma once

#include <filesystem>

namespace margrove::bench {

// A fresh working folder made the current one while the object lives: the
// sample reference lists under lists/ and an mg.ini with every key set, the
// eight files the editor reads at start-up. The earlier working folder comes
// back, and the folder goes, with the object.
class SampleWorkingFolder {
public:
    SampleWorkingFolder();
    ~SampleWorkingFolder();
    SampleWorkingFolder(const SampleWorkingFolder&) = delete;
    SampleWorkingFolder& operator=(const SampleWorkingFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
    std::filesystem::path previous_;
};

} // namespace margrove::bench
