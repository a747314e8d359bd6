#include "attackout/attackoutedit.h"

namespace margrove {

TATTACKOUTEditor::TATTACKOUTEditor(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("ATTACK.OUT Editor"));
}

} // namespace margrove
