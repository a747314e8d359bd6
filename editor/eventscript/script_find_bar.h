#pragma once

#include "editor/eventscript/view_bar.h"

class QCheckBox;
class QToolButton;

namespace margrove {

// A find bar under a text view, as editors have one: Ctrl+F in the host
// window opens it with the focus in its field; typing finds as it goes;
// Enter in the field, F3 and Next find the next match, Shift+F3 and Previous
// the one before, wrapping at the text's ends; the search ignores letter
// case unless "Match case" is on. With "All events" (Alt+A) on, Enter asks
// instead for a search of every record, and typing finds nothing in the
// view. Escape in the bar closes it and gives the focus back to the view. Its
// buttons never take Enter from the field.
class ScriptFindBar : public ViewBar {
    Q_OBJECT

public:
    // The bar's shortcuts act anywhere in host's window.
    ScriptFindBar(QPlainTextEdit* view, QWidget* host);

    QCheckBox* matchCase = nullptr;
    QCheckBox* allEvents = nullptr;
    QToolButton* previous = nullptr;
    QToolButton* next = nullptr;

    // Finds the field's text from the current match (or the caret) on.
    void find(bool backward);

Q_SIGNALS:
    // Enter in the field with "All events" on.
    void allEventsSearchAsked(const QString& text, bool matchCase);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void enterInField();
    // The field's text again from where the current match starts, so that
    // typing more keeps the match in place when it still fits.
    void findAsTyped();
    void findFrom(int position, bool backward);
};

} // namespace margrove
