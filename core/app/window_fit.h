#pragma once

namespace margrove {

// A rectangle on the screen in the window system's units: its top-left
// corner and its size.
struct ScreenRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool operator==(const ScreenRect&) const = default;
};

// A window's frame made to fit inside an area (a screen's available part):
// no wider and no taller than the area, then moved the least that puts it
// wholly inside.
ScreenRect fitInside(ScreenRect frame, ScreenRect area);

} // namespace margrove
