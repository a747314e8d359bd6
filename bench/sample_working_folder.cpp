#include "bench/sample_working_folder.h"

#include "core/reflists/reference_tables.h"
#include "core/settings/editor_settings.h"
#include "support/list_fixture.h"
#include "support/settings_fixture.h"

namespace margrove::bench {

SampleWorkingFolder::SampleWorkingFolder() {
    testing::copySampleLists(folder_, MARGROVE_SAMPLES_DIR);
    writeSettings(IniFile(settingsPathIn(folder_.path())), testing::filledSettingsRecord());
    inFolder_.emplace(folder_.path());
}

} // namespace margrove::bench
