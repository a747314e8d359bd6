#pragma once

#include <QDialog>

class QPushButton;
class QTableView;

namespace margrove {

class ListGridModel;

// The list editor: one of the reference lists in a grid whose cells the user
// may edit in place; nothing is ever read back from it.
class TForm3 : public QDialog {
    Q_OBJECT

public:
    explicit TForm3(QWidget* parent = nullptr);

    QTableView* TntStringGrid1;
    QPushButton* TntButton1; // "OK"
    QPushButton* TntButton2; // "Cancel"

    // Rebuilds the grid for ListEditMode on every showing.
    void FormShow();
    // Keeps the grid as wide as the window.
    void FormResize();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void applyColumnWidths();

    ListGridModel* model_;
};

} // namespace margrove
