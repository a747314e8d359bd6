#include "settings/preferences.h"

namespace margrove {

Tpref::Tpref(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Preferences"));
}

} // namespace margrove
