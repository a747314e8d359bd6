#include "editor/listeditor/lists.h"

#include "core/listeditor/list_edit_mode.h"
#include "core/reflists/reference_tables.h"
#include "core/settings/editor_settings.h"
#include "editor/listeditor/list_cell_delegate.h"
#include "editor/listeditor/list_editor_layout.h"
#include "editor/listeditor/list_grid_model.h"
#include "editor/platform/dialog_keys.h"
#include "editor/platform/error_box.h"
#include "editor/platform/grid_tab_keys.h"

#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>
#include <QShowEvent>
#include <QTableView>

namespace margrove {

namespace {

void place(QWidget* widget, const ControlGeometry& geometry) {
    widget->setGeometry(geometry.left, geometry.top, geometry.width, geometry.height);
}

QPushButton* closingButton(QDialog* dialog, const QString& caption, const ControlGeometry& geometry,
                           void (QDialog::*close)()) {
    auto* button = new QPushButton(caption, dialog);
    place(button, geometry);
    // Neither button is the default: Enter ends an in-place edit, never the window.
    button->setAutoDefault(false);
    QObject::connect(button, &QPushButton::clicked, dialog, close);
    return button;
}

} // namespace

TForm3::TForm3(QWidget* parent) : QDialog(parent), model_(new ListGridModel(this)) {
    setWindowTitle(QStringLiteral("List Editor"));
    setObjectName(QStringLiteral("Form3"));

    TntStringGrid1 = new QTableView(this);
    TntStringGrid1->setObjectName(QStringLiteral("TntStringGrid1"));
    place(TntStringGrid1, ListGridGeometry);
    TntStringGrid1->setModel(model_);
    TntStringGrid1->setItemDelegate(new ListCellDelegate(TntStringGrid1));
    leaveGridByTab(*TntStringGrid1);
    TntStringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    TntStringGrid1->setEditTriggers(
        QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
        QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    TntStringGrid1->setCornerButtonEnabled(false);
    TntStringGrid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    TntStringGrid1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    // Every row, the header row included, has the same height.
    QHeaderView* rows = TntStringGrid1->verticalHeader();
    rows->setMinimumSectionSize(1);
    rows->setDefaultSectionSize(GridRowHeight);
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QHeaderView* columns = TntStringGrid1->horizontalHeader();
    columns->setMinimumSectionSize(1);
    columns->setDefaultSectionSize(DefaultColumnWidth);
    columns->setSectionResizeMode(QHeaderView::Interactive);
    columns->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    columns->setFixedHeight(GridRowHeight);
    connect(columns, &QHeaderView::sectionResized, this,
            [this](int section, int, int width) { model_->setColumnWidth(section + 1, width); });
    applyColumnWidths();

    TntButton1 = closingButton(this, QStringLiteral("OK"), OkButtonGeometry, &QDialog::accept);
    TntButton1->setObjectName(QStringLiteral("TntButton1"));
    TntButton2 =
        closingButton(this, QStringLiteral("Cancel"), CancelButtonGeometry, &QDialog::reject);
    TntButton2->setObjectName(QStringLiteral("TntButton2"));

    move(ListEditorLeft, ListEditorTop);
    resize(ListEditorContentWidth, ListEditorContentHeight);
    // Smaller, the buttons would leave the window.
    setMinimumSize(ListEditorContentWidth, ListEditorContentHeight);
    useDialogKeys(*this);
}

void TForm3::FormShow() {
    if (!model_->showList(ListEditMode, ReferenceTables, EditorSettings.IsPSP))
        return;
    applyColumnWidths();
    // A list shown anew starts at its first row and column.
    TntStringGrid1->verticalScrollBar()->setValue(0);
    TntStringGrid1->horizontalScrollBar()->setValue(0);
}

void TForm3::FormResize() {
    TntStringGrid1->resize(listGridWidthFor(width() + WindowFrameWidth), TntStringGrid1->height());
}

void TForm3::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A window restored by the window system is not shown anew.
    if (!event->spontaneous())
        runGuarded([this] { FormShow(); });
}

void TForm3::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    runGuarded([this] { FormResize(); });
}

// The header column is the vertical header, so its width is that header's.
void TForm3::applyColumnWidths() {
    const ListGrid& grid = model_->grid();
    TntStringGrid1->verticalHeader()->setFixedWidth(grid.columnWidth(0));
    for (int column = 1; column < grid.columnCount(); ++column)
        TntStringGrid1->horizontalHeader()->resizeSection(column - 1, grid.columnWidth(column));
}

} // namespace margrove
