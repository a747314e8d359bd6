#pragma once

#include <QDialog>

namespace margrove {

// The scenario window with its formation placement grid.
class TATTACKOUTEditor : public QDialog {
    Q_OBJECT

public:
    explicit TATTACKOUTEditor(QWidget* parent = nullptr);
};

} // namespace margrove
