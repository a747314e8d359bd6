#include "app/event_list_box.h"

namespace margrove {

int EventListBox::selectedRow() const {
    const QModelIndexList selected = selectedIndexes();
    return selected.isEmpty() ? -1 : selected.front().row();
}

void EventListBox::focusInEvent(QFocusEvent* event) {
    const bool hadCurrentLine = currentIndex().isValid();
    QListWidget::focusInEvent(event);
    // Qt makes the first line current when a list without one takes the focus.
    if (!hadCurrentLine && selectedIndexes().isEmpty())
        selectionModel()->clearCurrentIndex();
}

} // namespace margrove
