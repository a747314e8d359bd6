#include "core/app/main_layout.h"

namespace margrove {

MainLayout mainLayoutFor(int outerWidth, int outerHeight) {
    return {
        .textAreaWidth = outerWidth - 448,
        .opcodeListLeft = outerWidth - 185,
        .listHeight = outerHeight - 232,
        .structureTop = outerHeight - 225,
        .nameTop = outerHeight - 185,
        .informationTop = outerHeight - 169,
    };
}

} // namespace margrove
