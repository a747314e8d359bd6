#pragma once

namespace margrove {

// The list editor's designed geometry, in content coordinates.
struct ControlGeometry {
    int left;
    int top;
    int width;
    int height;
};

inline constexpr ControlGeometry ListGridGeometry{0, 0, 489, 353};
inline constexpr ControlGeometry OkButtonGeometry{136, 368, 81, 33};
inline constexpr ControlGeometry CancelButtonGeometry{256, 368, 81, 33};
inline constexpr int ListEditorContentWidth = 489;
inline constexpr int ListEditorContentHeight = 440;
inline constexpr int ListEditorLeft = 658;
inline constexpr int ListEditorTop = 185;

// A window's outer width counts its frame beyond the content.
inline constexpr int WindowFrameWidth = 8;

// The grid spans the window's outer width less the frame, whatever the
// window's size; its height stays as designed.
constexpr int listGridWidthFor(int outerWidth) {
    return outerWidth - WindowFrameWidth;
}

} // namespace margrove
