#include "editor/platform/grid_tab_keys.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QKeyEvent>

namespace margrove {

namespace {

bool isTabKey(const QKeyEvent& key) {
    return (key.key() == Qt::Key_Tab || key.key() == Qt::Key_Backtab) &&
           !(key.modifiers() & (Qt::ControlModifier | Qt::AltModifier));
}

} // namespace

bool TabLeavingDelegate::eventFilter(QObject* watched, QEvent* event) {
    auto* editor = qobject_cast<QWidget*>(watched);
    if (!editor || event->type() != QEvent::KeyPress ||
        !isTabKey(static_cast<const QKeyEvent&>(*event)))
        return QStyledItemDelegate::eventFilter(watched, event);
    // The editor sits on the grid's viewport; the grid passes the key on.
    QWidget* grid = editor->parentWidget() ? editor->parentWidget()->parentWidget() : nullptr;
    Q_EMIT commitData(editor);
    Q_EMIT closeEditor(editor, NoHint);
    if (grid)
        QCoreApplication::sendEvent(grid, event);
    return true;
}

void leaveGridByTab(QAbstractItemView& grid) {
    grid.setTabKeyNavigation(false);
}

} // namespace margrove
