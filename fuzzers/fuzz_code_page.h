#pragma once

#include "core/platform/ansi_code_page.h"

#include <fuzzer/FuzzedDataProvider.h>

namespace margrove::fuzzing {

// One single-byte and one double-byte page cover both decoding paths; the
// input picks which one a run uses.
inline const AnsiCodePage& chooseCodePage(FuzzedDataProvider& input) {
    static const auto westernPage = AnsiCodePage::create(1252);
    static const auto japanesePage = AnsiCodePage::create(932);
    return input.ConsumeBool() ? *japanesePage : *westernPage;
}

} // namespace margrove::fuzzing
