#include "editor/platform/ansi_qstring.h"

#include "core/platform/ansi_code_page.h"

namespace margrove {

QString qStringFromAnsi(std::string_view bytes) {
    return QString::fromStdU16String(ansiToWide(bytes));
}

} // namespace margrove
