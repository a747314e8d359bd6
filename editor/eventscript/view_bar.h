#pragma once

#include <QWidget>

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace margrove {

// A bar under a text view, as editors have them for finding and going to a
// place: a label and a field, what the bar adds after them, a status and a
// Close button. Escape in the bar closes it and gives the focus back to the
// view.
class ViewBar : public QWidget {
    Q_OBJECT

public:
    QLineEdit* field = nullptr;
    QLabel* status = nullptr;

    // Shows the bar with the focus in its field, its text selected.
    void open();
    void close();

Q_SIGNALS:
    void opened();
    void closed();

protected:
    // host is the window whose shortcuts the bar adds.
    ViewBar(const QString& label, QPlainTextEdit* view, QWidget* host);

    // Where the bar adds its own buttons and boxes, between the field and the status.
    QHBoxLayout* controls() const { return controls_; }
    QPlainTextEdit* view() const { return view_; }

private:
    QPlainTextEdit* view_;
    QHBoxLayout* controls_;
};

} // namespace margrove
