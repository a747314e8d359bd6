#include "editor/app/event_list_box.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QStyle>
#include <QToolTip>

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

void EventListBox::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        Q_EMIT enterPressed();
        return;
    }
    QListWidget::keyPressEvent(event);
}

bool EventListBox::viewportEvent(QEvent* event) {
    if (event->type() != QEvent::ToolTip)
        return QListWidget::viewportEvent(event);
    const auto& help = static_cast<const QHelpEvent&>(*event);
    const QListWidgetItem* line = itemAt(help.pos());
    // The item delegate keeps this margin on each side of the text.
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    const bool cut = line && fontMetrics().horizontalAdvance(line->text()) >
                                 visualItemRect(line).width() - 2 * margin;
    if (cut)
        QToolTip::showText(help.globalPos(), line->text(), viewport(), visualItemRect(line));
    else
        QToolTip::hideText();
    return true;
}

} // namespace margrove
