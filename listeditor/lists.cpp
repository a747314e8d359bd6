#include "listeditor/lists.h"

namespace margrove {

TForm3::TForm3(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("List Editor"));
}

} // namespace margrove
