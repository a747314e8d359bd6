#pragma once

#include <QListWidget>

namespace margrove {

// The event list. Taking the focus makes no line current, so that no event is
// selected before the user picks one and the first Down key selects the first
// line.
class EventListBox : public QListWidget {
    Q_OBJECT

public:
    using QListWidget::QListWidget;

    // The selected line, or -1 when no line is selected.
    int selectedRow() const;

protected:
    void focusInEvent(QFocusEvent* event) override;
};

} // namespace margrove
