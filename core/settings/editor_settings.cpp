#include "core/settings/editor_settings.h"

#include "core/platform/ansi_code_page.h"

#include <cerrno>
#include <unistd.h>

namespace margrove {

EditorSettingsRecord EditorSettings;
std::optional<IniFile> SettingsFile;

namespace {

constexpr const char* PlatformKey = "PSP";

// One key of the file and the field it holds: a Boolean or a path.
struct KeyField {
    const char* name;
    bool* flag;
    std::u16string* path;
};

// The eleven keys in the order in which they are read and written.
std::array<KeyField, 11> keyFields(EditorSettingsRecord& s) {
    return {{
        {PlatformKey, &s.IsPSP, nullptr},
        {"path_quicksave", nullptr, &s.path_quicksave},
        {"autosave_quicksave", &s.autosave_targets[AutosaveQuicksave], nullptr},
        {"path_testevt", nullptr, &s.path_testevt},
        {"autosave_testevt", &s.autosave_targets[AutosaveTestEvt], nullptr},
        {"path_iso", nullptr, &s.path_iso},
        {"autosave_iso", &s.autosave_targets[AutosaveIso], nullptr},
        {"path_attackout", nullptr, &s.path_attackout},
        {"autosave_attackout", &s.autosave_targets[AutosaveAttackOut], nullptr},
        {"autosave_disabled", &s.autosave_triggers[AutosaveWhenDisabled], nullptr},
        {"autosave_switch", &s.autosave_triggers[AutosaveWhenSwitching], nullptr},
    }};
}

std::string currentDirectory() {
    std::string buffer(4096, '\0');
    while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
        if (errno != ERANGE)
            return ".";
        buffer.resize(buffer.size() * 2);
    }
    return buffer.c_str();
}

} // namespace

std::string settingsPathIn(const std::string& workingDirectory) {
    return workingDirectory + "/mg.ini";
}

void readSettings(const IniFile& file, EditorSettingsRecord& settings) {
    // One read of the file for the eleven keys: start-up reads them all at once.
    const IniValues values = file.readAll();
    for (const KeyField& key : keyFields(settings)) {
        if (key.path)
            *key.path = ansiToWide(values.readString(SettingsSection, key.name, ""));
        else
            *key.flag = values.readBool(SettingsSection, key.name, false);
    }
}

bool readPlatformSetting(const IniFile& file) {
    return file.readBool(SettingsSection, PlatformKey, false);
}

void writeSettings(const IniFile& file, const EditorSettingsRecord& settings) {
    EditorSettingsRecord values = settings;
    for (const KeyField& key : keyFields(values)) {
        if (key.path)
            file.writeString(SettingsSection, key.name, wideToAnsi(*key.path));
        else
            file.writeBool(SettingsSection, key.name, *key.flag);
    }
}

void LoadSettings() {
    SettingsFile.emplace(settingsPathIn(currentDirectory()));
    readSettings(*SettingsFile, EditorSettings);
}

void SaveSettings() {
    writeSettings(*SettingsFile, EditorSettings);
}

} // namespace margrove
