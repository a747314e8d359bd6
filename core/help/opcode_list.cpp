#include "core/help/opcode_list.h"

#include "core/base/hex_number.h"
#include "core/help/opcode_names.h"

namespace margrove {

const std::vector<std::string>& opcodeListRows() {
    static const std::vector<std::string> rows = [] {
        std::vector<std::string> list;
        const std::span<const OpcodeName> names = opcodeNames();
        auto name = names.begin();
        for (std::size_t opcode = 0x10; opcode <= 0xFF; ++opcode) {
            const bool named = name != names.end() && name->opcode == opcode;
            list.push_back(hexNumber(opcode, 2) + ' ' + (named ? std::string(name->name) : ""));
            if (named)
                ++name;
        }
        return list;
    }();
    return rows;
}

} // namespace margrove
