/*
 * Checks that listFolderNote turns a path inside a lists/ folder into a note naming the start
 * folder, and gives no value for other paths, the empty one included.
 */
#include "core/app/list_folder_note.h"

#include <gtest/gtest.h>

namespace margrove {
namespace {

TEST(ListFolderNote, SaysWhereTheListsAreReadFrom) {
    const std::u16string note =
        u"Margrove reads its lists from lists/ in the folder it was started in, /home/ann/mods: "
        u"start it in the folder that holds lists/.";
    EXPECT_EQ(listFolderNote("./lists/font_PSX_US.lst", u"/home/ann/mods"), note);
    EXPECT_EQ(listFolderNote("lists/events_PSX_US.lst", u"/home/ann/mods"), note);
    EXPECT_EQ(listFolderNote("/x/lists/format.lst", u"/home/ann/mods"), note);
}

TEST(ListFolderNote, SaysNothingForOtherFiles) {
    EXPECT_EQ(listFolderNote("./TEST.EVT", u"/home/ann"), std::nullopt);
    // The match is on a whole folder name: mylists/ ends like lists/ but gets no note.
    EXPECT_EQ(listFolderNote("./mylists/format.lst", u"/home/ann"), std::nullopt);
    EXPECT_EQ(listFolderNote("", u"/home/ann"), std::nullopt);
}

} // namespace
} // namespace margrove
