#pragma once

#include <QStyledItemDelegate>

class QAbstractItemView;

namespace margrove {

// A cell editor that Tab and Shift+Tab leave for the next and previous
// control, its text kept in the cell, instead of moving on to edit the next
// cell.
class TabLeavingDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// Makes Tab and Shift+Tab leave grid for the next and previous control, as a
// string grid without tab navigation does, from a cell being edited too; the
// grid's delegate must be a TabLeavingDelegate.
void leaveGridByTab(QAbstractItemView& grid);

} // namespace margrove
