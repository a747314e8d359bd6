#include "bench/sample_working_folder.h"

#include "reflists/list_files.h"
#include "reflists/reference_tables.h"
#include "settings/editor_settings.h"
#include "support/settings_fixture.h"

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace margrove::bench {

SampleWorkingFolder::SampleWorkingFolder() : previous_(std::filesystem::current_path()) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "margrove-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot make a temporary folder");
    path_ = pattern;
    const std::filesystem::path samples = MARGROVE_SAMPLES_DIR;
    for (const ListFileSpec& list : listFiles()) {
        const std::filesystem::path target = path_ / list.path;
        std::filesystem::create_directories(target.parent_path());
        std::filesystem::copy_file(samples / list.path, target);
    }
    writeSettings(IniFile(settingsPathIn(path_.string())), testing::filledSettingsRecord());
    std::filesystem::current_path(path_);
}

SampleWorkingFolder::~SampleWorkingFolder() {
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
    std::filesystem::remove_all(path_, ignored);
}

} // namespace margrove::bench
