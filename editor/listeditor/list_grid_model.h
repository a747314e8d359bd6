#pragma once

#include "core/listeditor/list_grid.h"

#include <QAbstractTableModel>
#include <cstdint>

namespace margrove {

// The list editor's grid for a table view: the grid's header row is the
// horizontal header and its header column the vertical header, so model cell
// (r, c) is grid cell (r + 1, c + 1). Table text is converted from the ANSI
// code page only when a cell is shown.
class ListGridModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit ListGridModel(QObject* parent = nullptr);

    const ListGrid& grid() const { return grid_; }

    // Rebuilds the grid for a list edit code; a code without a list changes
    // nothing and gives false.
    bool showList(std::uint8_t code, const ReferenceTableSet& tables, bool isPSP);
    // The user's sizing of a grid column.
    void setColumnWidth(int column, int width);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

private:
    bool isCell(const QModelIndex& index) const;

    ListGrid grid_;
};

} // namespace margrove
