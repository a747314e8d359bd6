#pragma once

#include "core/reflists/reference_tables.h"

#include <memory>
#include <string>

namespace margrove::testing {

// Tables whose every entry tells where it stands, so a cell shows which entry
// it was taken from. Event 0 holds bytes above 0x7F and font entry 0 a lone
// surrogate, both to be kept exactly; slots never loaded are filled too, to
// show that no list reaches them.
inline std::unique_ptr<ReferenceTableSet> sampleTables() {
    auto tables = std::make_unique<ReferenceTableSet>();
    for (std::size_t e = 0; e < EventNameSlots; ++e)
        tables->EventNames[e] = "Event " + std::to_string(e);
    tables->EventNames[0] = "\xC9v\xE9nement \x81\x9D";
    for (std::size_t o = 0; o < OpcodeCount; ++o) {
        tables->InstructionNames[o] = "Name " + std::to_string(o);
        tables->InstructionDescriptions[o] = "About " + std::to_string(o);
        for (std::size_t p = 0; p < ParameterSlots; ++p) {
            const std::string slot = std::to_string(o) + "." + std::to_string(p);
            tables->ParameterNames(o, p) = "Param " + slot;
            tables->ParameterDescriptions(o, p) = "Says " + slot;
            tables->ParameterTypes(o, p) = static_cast<ParameterTypeCode>((o + p) % 256);
        }
    }
    for (std::size_t f = 0; f < FontSlots; ++f) {
        const std::string number = std::to_string(f);
        tables->FontTable[f] = u"Glyph " + std::u16string(number.begin(), number.end());
    }
    tables->FontTable[0] = std::u16string{u'\xD800', u'A', u'\x3042', u'\xFFFF'};
    return tables;
}

} // namespace margrove::testing
