#pragma once

#include "core/platform/ini_file.h"

#include <array>
#include <optional>
#include <string>

namespace margrove {

// The user's preferences, mirrored in section "Settings" of mg.ini.
struct EditorSettingsRecord {
    bool IsPSP = false;
    std::u16string path_quicksave;
    std::u16string path_testevt;
    std::u16string path_iso;
    std::u16string path_attackout;
    std::array<bool, 4> autosave_targets{};
    std::array<bool, 2> autosave_triggers{};

    bool operator==(const EditorSettingsRecord&) const = default;
};

// Indexes of autosave_targets and autosave_triggers.
enum AutosaveTarget {
    AutosaveQuicksave = 0,
    AutosaveTestEvt = 1,
    AutosaveIso = 2,
    AutosaveAttackOut = 3
};
enum AutosaveTrigger { AutosaveWhenDisabled = 0, AutosaveWhenSwitching = 1 };

inline constexpr const char* SettingsSection = "Settings";

// The settings file of a working directory: the name is appended as one piece.
std::string settingsPathIn(const std::string& workingDirectory);

// Reads the eleven keys in their order, each into its field at once; a
// missing file, section or key gives the default.
void readSettings(const IniFile& file, EditorSettingsRecord& settings);

// IsPSP alone, the file read only as far as the line that decides it.
bool readPlatformSetting(const IniFile& file);

// Writes the eleven keys in their order, one write each. A refused write
// raises IniWriteError; the keys before it stay written.
void writeSettings(const IniFile& file, const EditorSettingsRecord& settings);

// The process-wide record and its file accessor.
extern EditorSettingsRecord EditorSettings;
extern std::optional<IniFile> SettingsFile;

// Binds SettingsFile to mg.ini in the current working directory and fills
// EditorSettings from it.
void LoadSettings();
// Writes EditorSettings through SettingsFile.
void SaveSettings();

} // namespace margrove
