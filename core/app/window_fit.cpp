#include "core/app/window_fit.h"

#include <algorithm>

namespace margrove {

ScreenRect fitInside(ScreenRect frame, ScreenRect area) {
    frame.width = std::clamp(frame.width, 0, std::max(area.width, 0));
    frame.height = std::clamp(frame.height, 0, std::max(area.height, 0));
    frame.x = std::clamp(frame.x, area.x, area.x + area.width - frame.width);
    frame.y = std::clamp(frame.y, area.y, area.y + area.height - frame.height);
    return frame;
}

} // namespace margrove
