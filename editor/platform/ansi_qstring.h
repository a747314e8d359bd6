#pragma once

#include <QString>
#include <string_view>

namespace margrove {

// 8-bit text in the ANSI code page, as a control shows it.
QString qStringFromAnsi(std::string_view bytes);

} // namespace margrove
