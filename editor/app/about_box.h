#pragma once

#include <QDialog>

namespace margrove {

// The About box: the product's name and its credits, closed by OK.
class TAboutBox : public QDialog {
    Q_OBJECT

public:
    explicit TAboutBox(QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;
};

} // namespace margrove
