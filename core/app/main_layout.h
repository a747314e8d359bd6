#pragma once

namespace margrove {

// What the main window's resize sets, for an outer size W x H (frame and
// menu bar included). Everything else keeps its place and size.
struct MainLayout {
    int textAreaWidth;
    int opcodeListLeft;
    int listHeight; // the event list, the text area and the opcode list
    int structureTop;
    int nameTop;
    int informationTop;
};

MainLayout mainLayoutFor(int outerWidth, int outerHeight);

// The outer size that stands for a content area below the menu bar.
inline constexpr int OuterWidthExtra = 8;
inline constexpr int OuterHeightExtra = 46;

} // namespace margrove
