#pragma once

#include <QDialog>

namespace margrove {

// The list editor: one of the reference lists in a grid.
class TForm3 : public QDialog {
    Q_OBJECT

public:
    explicit TForm3(QWidget* parent = nullptr);
};

} // namespace margrove
