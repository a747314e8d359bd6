#include "bench/sample_working_folder.h"

#include "reflists/list_files.h"
#include "reflists/reference_tables.h"
#include "settings/editor_settings.h"
#include "support/settings_fixture.h"

namespace margrove::bench {

SampleWorkingFolder::SampleWorkingFolder() {
    const std::filesystem::path samples = MARGROVE_SAMPLES_DIR;
    for (const ListFileSpec& list : listFiles()) {
        const std::filesystem::path target = path() / list.path;
        std::filesystem::create_directories(target.parent_path());
        std::filesystem::copy_file(samples / list.path, target);
    }
    writeSettings(IniFile(settingsPathIn(folder_.path())), testing::filledSettingsRecord());
    inFolder_.emplace(folder_.path());
}

} // namespace margrove::bench
