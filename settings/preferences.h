#pragma once

#include <QDialog>

namespace margrove {

// The preferences dialog: the platform, four file locations and the autosave switches.
class Tpref : public QDialog {
    Q_OBJECT

public:
    explicit Tpref(QWidget* parent = nullptr);
};

} // namespace margrove
