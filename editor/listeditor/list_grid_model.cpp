#include "editor/listeditor/list_grid_model.h"

#include "editor/platform/ansi_qstring.h"

#include <QSize>

namespace margrove {

namespace {

QString shownText(const CellText& text) {
    if (const auto* ansi = std::get_if<std::string>(&text))
        return qStringFromAnsi(*ansi);
    return QString::fromStdU16String(std::get<std::u16string>(text));
}

} // namespace

// An invalid index asks about no cell; it is not a misuse.
bool ListGridModel::isCell(const QModelIndex& index) const {
    return index.isValid() && checkIndex(index, CheckIndexOption::ParentIsInvalid);
}

ListGridModel::ListGridModel(QObject* parent) : QAbstractTableModel(parent) {}

bool ListGridModel::showList(std::uint8_t code, const ReferenceTableSet& tables, bool isPSP) {
    const std::optional<ListContents> contents = listContentsFor(code, tables, isPSP);
    if (!contents)
        return false;
    beginResetModel();
    grid_.rebuild(*contents);
    endResetModel();
    return true;
}

void ListGridModel::setColumnWidth(int column, int width) {
    grid_.setColumnWidth(column, width);
}

int ListGridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : grid_.rowCount() - 1;
}

int ListGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : grid_.columnCount() - 1;
}

QVariant ListGridModel::data(const QModelIndex& index, int role) const {
    if (!isCell(index) || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    return shownText(grid_.cell(index.row() + 1, index.column() + 1));
}

QVariant ListGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (section < 0)
        return {};
    const int row = orientation == Qt::Horizontal ? 0 : section + 1;
    const int column = orientation == Qt::Horizontal ? section + 1 : 0;
    switch (role) {
    case Qt::DisplayRole:
        return shownText(grid_.cell(row, column));
    case Qt::SizeHintRole:
        // The grid's own sizes: the header never measures its texts.
        return QSize(grid_.columnWidth(column), GridRowHeight);
    default:
        return {};
    }
}

Qt::ItemFlags ListGridModel::flags(const QModelIndex& index) const {
    if (!isCell(index))
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

bool ListGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !isCell(index))
        return false;
    grid_.editCell(index.row() + 1, index.column() + 1, value.toString().toStdU16String());
    Q_EMIT dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    return true;
}

} // namespace margrove
