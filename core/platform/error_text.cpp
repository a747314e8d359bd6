#include "core/platform/error_text.h"

namespace margrove {

std::u16string errorBoxText(std::u16string text) {
    if (!text.empty() && text.back() > u'.')
        text.push_back(u'.');
    return text;
}

} // namespace margrove
