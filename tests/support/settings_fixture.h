#pragma once

#include "core/settings/editor_settings.h"

namespace margrove::testing {

// A record with every path set and the switches mixed, so that a field
// written to or read from the wrong key shows.
inline EditorSettingsRecord filledSettingsRecord() {
    EditorSettingsRecord record;
    record.IsPSP = true;
    record.path_quicksave = u"/saves/quick.sav";
    record.path_testevt = u"/games/TEST.EVT";
    record.path_iso = u"/games/new.iso";
    record.path_attackout = u"/games/ATTACK.OUT";
    record.autosave_targets = {true, false, true, false};
    record.autosave_triggers = {false, true};
    return record;
}

} // namespace margrove::testing
