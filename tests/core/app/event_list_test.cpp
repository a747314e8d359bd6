#include "core/app/event_list.h"

#include <gtest/gtest.h>
#include <memory>

namespace margrove {
namespace {

// Only the 500 loaded events get a line; a name's bytes are kept as they are,
// and an event without a name still shows its number and the blank.
TEST(EventList, OneLinePerLoadedEventWithItsNumberInHex) {
    auto tables = std::make_unique<ReferenceTableSet>();
    tables->EventNames[0] = "Opening";
    tables->EventNames[0x1F] = "caf\xE9";
    tables->EventNames[500] = "beyond the loaded events";
    const std::vector<std::string> rows = eventListRows(*tables);
    ASSERT_EQ(rows.size(), 500u);
    EXPECT_EQ(rows[0], "000 Opening");
    EXPECT_EQ(rows[0x1F], "01F caf\xE9");
    EXPECT_EQ(rows[0xAB], "0AB ");
    EXPECT_EQ(rows[499], "1F3 ");
}

} // namespace
} // namespace margrove
