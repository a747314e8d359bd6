#include "core/help/opcode_list.h"

#include "core/platform/hex_number.h"

#include <map>

namespace margrove {

const std::vector<std::string>& opcodeListRows() {
    static const std::vector<std::string> rows = [] {
        const std::map<int, const char*> names = {
            {0x10, "DisplayMessage"},
            {0x11, "UnitAnim"},
            {0x13, "ChangeMap"},
            {0x18, "UseSkill"},
            {0x19, "Camera"},
            {0x1F, "Focus"},
            {0x21, "Sound"},
            {0x22, "Music"},
            {0x28, "WalkPanel"},
            {0x29, "StopWalk"},
            {0x2E, "Background"},
            {0x31, "ColorBGBeta"},
            {0x32, "ColorUnit"},
            {0x33, "ColorField"},
            {0x3B, "SpriteMove"},
            {0x3C, "Weather"},
            {0x3D, "RemoveUnit"},
            {0x41, "Earthquake"},
            {0x44, "Draw"},
            {0x4C, "BlackOut"},
            {0x50, "ReplacePortrait"},
            {0x51, "ChangeDialog"},
            {0x55, "UseFieldObject"},
            {0x5F, "Teleport"},
            {0x6B, "BGSound"},
            {0x76, "DarkScreen"},
            {0x77, "RemoveDarkScreen"},
            {0x78, "DisplayConditions"},
            {0x7D, "ShowChapter"},
            {0x80, "March"},
            {0x91, "ShowTitle"},
            {0x97, "ResetUnitColor"},
            {0xDB, "EventEnd"},
            {0xE5, "WaitForInstruction"},
            {0xF1, "Wait"},
        };
        std::vector<std::string> list;
        for (int opcode = 0x10; opcode <= 0xFF; ++opcode) {
            auto name = names.find(opcode);
            list.push_back(hexNumber(static_cast<std::size_t>(opcode), 2) + ' ' +
                           (name == names.end() ? "" : name->second));
        }
        return list;
    }();
    return rows;
}

} // namespace margrove
