#pragma once

#include <QListWidget>

namespace margrove {

// The event list. Taking the focus makes no line current, so that no event is
// selected before the user picks one and the first Down key selects the first
// line. Enter reads the current line's event as a double-click does, and a
// line cut short at the list's edge shows its whole text as a tooltip.
class EventListBox : public QListWidget {
    Q_OBJECT

public:
    using QListWidget::QListWidget;

    // The selected line, or -1 when no line is selected.
    int selectedRow() const;

Q_SIGNALS:
    // Enter or keypad Enter on the list.
    void enterPressed();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool viewportEvent(QEvent* event) override;
};

} // namespace margrove
